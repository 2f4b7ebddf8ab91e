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

// How far the clock at `utc`, the instant `toUtc` gives for a wall-clock time, is past that time: the length
// of the change that skips it, else 0.
template <typename OffsetAt>
qint64 skipped(const QDate& date, const QTime& time, const QDateTime& utc, OffsetAt offsetAt)
{
    const QDateTime naked(date, time, Qt::UTC);
    if (!naked.isValid() || !utc.isValid())
        return 0;
    const qint64 at = utc.toSecsSinceEpoch();
    return at + offsetAt(at) - naked.toSecsSinceEpoch();
}

// The length of an event written to run from one wall-clock time to another, given the instants they name
// and how far a change that skips the start moves it on the clock (`skipped`): up to the end as written when
// that comes after the start, else as long as written (none when written to end before it starts).
inline qint64 spanSeconds(const QDateTime& start, const QDateTime& end, qint64 moved)
{
    const qint64 exact = start.secsTo(end);
    return exact > 0 ? exact : std::max<qint64>(0, exact + moved);
}

QDateTime toUtc(const QDate& date, const QTime& time, const QTimeZone& zone);
// The local time zone's offset from UTC, in seconds, at an instant (seconds since the epoch).
int localOffsetAt(qint64 secs);
// In the process's local time zone.
QDateTime localToUtc(const QDate& date, const QTime& time);
// The first instant of `date` in local time.
QDateTime localMidnight(const QDate& date);

} // namespace walltime
