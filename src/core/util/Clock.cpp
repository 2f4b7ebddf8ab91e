#include "Clock.h"

#include <cmath>

namespace {

// UTC: local time would make the C library re-read the zone file on every call, many times a second.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

constexpr qint64 kReferenceEpochMs = 978307200000LL; // 2001-01-01T00:00:00Z in Unix milliseconds

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

double referenceSeconds(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceEpochMs + qint64(std::llround(seconds * 1000.0)));
}
