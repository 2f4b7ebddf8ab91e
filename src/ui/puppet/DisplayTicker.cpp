#include "DisplayTicker.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

DisplayTicker& DisplayTicker::shared()
{
    static auto* instance = new DisplayTicker;
    return *instance;
}

DisplayTicker::DisplayTicker(QObject* parent) : QObject(parent)
{
    double hz = 60;
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1)
        hz = std::min(hz, screen->refreshRate());
    // Rounded up, so the rate never exceeds the cap.
    m_timer.setInterval(int(std::ceil(1000.0 / hz)));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DisplayTicker::tick);
}

void DisplayTicker::acquire()
{
    if (m_holders++ == 0)
        m_timer.start();
}

void DisplayTicker::release()
{
    if (m_holders > 0 && --m_holders == 0)
        m_timer.stop();
}
