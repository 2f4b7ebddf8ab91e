/*
 * Runs one shared timer for all the views that hold it. acquire and release keep a count of
 * holders: the first acquire starts the timer at the interval fixed in the constructor, and the
 * last release stops it. Each timeout is passed on as tick.
 */
#include "DisplayTicker.h"

#include "core/util/Timers.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

DisplayTicker::DisplayTicker(Timers& timers, QObject* parent) : QObject(parent), m_timer(timers.createTimer())
{
    double hz = 60;
    // With no primary screen, or a reported rate of 1 Hz or less, the cap of 60 is kept. A 144 Hz
    // screen gives 60 Hz, which rounds up to 17 ms; a 50 Hz screen gives 20 ms.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1)
        hz = std::min(hz, screen->refreshRate());
    // Rounded up, so the rate never exceeds the cap.
    m_intervalMs = int(std::ceil(1000.0 / hz));
    m_timer->onTimeout = [this] { Q_EMIT tick(); };
}

DisplayTicker::~DisplayTicker() = default;

bool DisplayTicker::isRunning() const
{
    return m_timer->isActive();
}

void DisplayTicker::acquire()
{
    if (m_holders++ == 0)
        m_timer->start(m_intervalMs);
}

void DisplayTicker::release()
{
    // An unmatched release is ignored, so the count never drops below zero.
    if (m_holders > 0 && --m_holders == 0)
        m_timer->stop();
}
