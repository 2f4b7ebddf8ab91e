#pragma once

#include <QDateTime>

// The one source of "now", handed to whatever needs it; tests hand over a FakeClock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The real time, in UTC.
    static Clock& system();
};

// Seconds since 2001-01-01 00:00:00 UTC, the time base of stored dates and animation time.
double referenceSeconds(const QDateTime& time);
QDateTime fromReferenceSeconds(double seconds);
