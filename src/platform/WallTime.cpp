/*
 * Binds the generic toUtc to Qt zones: either an explicit zone's offset or the process's local
 * offset, each looked up at a UTC instant.
 */
#include "WallTime.h"

namespace walltime {

QDateTime toUtc(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    return toUtc(date, time,
                 [&zone](qint64 secs) { return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC)); });
}

int localOffsetAt(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).offsetFromUtc();
}

QDateTime localToUtc(const QDate& date, const QTime& time)
{
    return toUtc(date, time, localOffsetAt);
}

QDateTime localMidnight(const QDate& date)
{
    return localToUtc(date, QTime(0, 0));
}

} // namespace walltime
