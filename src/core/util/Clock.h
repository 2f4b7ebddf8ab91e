#pragma once

#include <QDateTime>

// The one source of "now". Engines and models read Clock::current(); tests install a FakeClock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The clock in use: the system clock unless a test installed another.
    static Clock& current();
    // Installs `clock` (not owned); nullptr restores the system clock.
    static void setCurrent(Clock* clock);
    static Clock& system();
};

// Seconds since 2001-01-01 00:00:00 UTC, the time base of stored dates and animation time.
double referenceSeconds(const QDateTime& time);
QDateTime fromReferenceSeconds(double seconds);
