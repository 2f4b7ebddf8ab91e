#pragma once

#include <algorithm>
#include <optional>

#include <QDateTime>
#include <QTimeZone>

// Wall-clock times as instants, read as calendars read them: a time that a change of the zone's offset
// skips counts with the offset in force before the change, and a time that comes twice is its first pass.
namespace walltime {

// `offsetAt(secs)` gives the zone's offset from UTC, in seconds, at an instant (seconds since the epoch).
// Assumes no two changes of offset lie within a day of each other.
template <typename OffsetAt> QDateTime toUtc(const QDate& date, const QTime& time, OffsetAt offsetAt)
{
    const QDateTime naked(date, time, Qt::UTC);
    if (!naked.isValid())
        return {};
    const qint64 wall = naked.toSecsSinceEpoch();
    const int before = offsetAt(wall - 86400);
    const int after = offsetAt(wall + 86400);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        if (offsetAt(wall - offset) == offset)
            first = std::min(first.value_or(wall - offset), wall - offset);
    }
    return QDateTime::fromSecsSinceEpoch(first.value_or(wall - before), Qt::UTC);
}

QDateTime toUtc(const QDate& date, const QTime& time, const QTimeZone& zone);
// In the process's local time zone.
QDateTime localToUtc(const QDate& date, const QTime& time);
// The first instant of `date` in local time.
QDateTime localMidnight(const QDate& date);

} // namespace walltime
