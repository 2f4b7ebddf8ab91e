#include "InputIdleTimes.h"

#include "core/util/Clock.h"

#include <algorithm>

namespace {

double secondsSince(const QDateTime& time)
{
    // A clock set back must not make the user look active in the future.
    return std::max(0.0, double(time.msecsTo(Clock::current().now())) / 1000.0);
}

} // namespace

InputIdleTimes::InputIdleTimes() : m_lastPointerMove(Clock::current().now()), m_lastKeyDown(m_lastPointerMove) {}

void InputIdleTimes::notePointerMoved()
{
    m_lastPointerMove = Clock::current().now();
}

void InputIdleTimes::noteKeyPressed()
{
    m_lastKeyDown = Clock::current().now();
}

std::optional<double> InputIdleTimes::secondsSincePointerMove() const
{
    return secondsSince(m_lastPointerMove);
}

std::optional<double> InputIdleTimes::secondsSinceKeyDown() const
{
    return secondsSince(m_lastKeyDown);
}
