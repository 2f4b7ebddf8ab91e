/*
 * Tracks when the pointer last moved and when a key was last pressed, stamping both from the
 * injected clock. Before start() and after stop(), both idle answers are empty. start() resets
 * both stamps to now, so idle time counts from then.
 */
#include "InputIdleTimes.h"

#include "core/util/Clock.h"

#include <algorithm>

InputIdleTimes::InputIdleTimes(const Clock& clock) : m_clock(clock) {}

void InputIdleTimes::start()
{
    m_started = true;
    m_lastPointerMove = m_clock.now();
    m_lastKeyDown = m_lastPointerMove;
}

void InputIdleTimes::stop()
{
    m_started = false;
}

// Converts milliseconds to seconds, so 1500 ms gives 1.5, and a stamp that lies in the future
// gives 0.
double InputIdleTimes::secondsSince(const QDateTime& time) const
{
    // A clock set back must not make the user look active in the future.
    return std::max(0.0, double(time.msecsTo(m_clock.now())) / 1000.0);
}

void InputIdleTimes::notePointerMoved()
{
    m_lastPointerMove = m_clock.now();
}

void InputIdleTimes::noteKeyPressed()
{
    m_lastKeyDown = m_clock.now();
}

std::optional<double> InputIdleTimes::secondsSincePointerMove() const
{
    if (!m_started)
        return std::nullopt;
    return secondsSince(m_lastPointerMove);
}

std::optional<double> InputIdleTimes::secondsSinceKeyDown() const
{
    if (!m_started)
        return std::nullopt;
    return secondsSince(m_lastKeyDown);
}
