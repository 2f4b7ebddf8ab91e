#include "DailyStats.h"

#include "core/models/JsonCoding.h"

#include <limits>

QString DailyStats::todayDateString(const QDateTime& now)
{
    return now.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

qint64 DailyStats::totalActionsCompleted() const
{
    qint64 total = 0;
    for (qint64 part : {pomodoroSessions, hydrationCount, ergonomicBreaksCount, meetingsAttended}) {
        if (__builtin_add_overflow(total, part, &total))
            return part > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return total;
}

QJsonObject DailyStats::toJson() const
{
    return QJsonObject{
        {QStringLiteral("dateString"), dateString},
        {QStringLiteral("pomodoroSessions"), pomodoroSessions},
        {QStringLiteral("focusMinutes"), focusMinutes},
        {QStringLiteral("hydrationCount"), hydrationCount},
        {QStringLiteral("ergonomicBreaksCount"), ergonomicBreaksCount},
        {QStringLiteral("meetingsAttended"), meetingsAttended},
        {QStringLiteral("currentStreak"), currentStreak},
        {QStringLiteral("isBonusClaimed"), isBonusClaimed},
    };
}

DailyStats DailyStats::fromJson(const QJsonObject& object)
{
    const JsonObjectReader in(object, QStringLiteral("dailyStats"));
    DailyStats stats;
    stats.dateString = in.requireString(QStringLiteral("dateString"));
    stats.pomodoroSessions = in.requireInt64(QStringLiteral("pomodoroSessions"));
    stats.focusMinutes = in.requireInt64(QStringLiteral("focusMinutes"));
    stats.hydrationCount = in.requireInt64(QStringLiteral("hydrationCount"));
    stats.ergonomicBreaksCount = in.requireInt64(QStringLiteral("ergonomicBreaksCount"));
    stats.meetingsAttended = in.requireInt64(QStringLiteral("meetingsAttended"));
    stats.currentStreak = in.requireInt64(QStringLiteral("currentStreak"));
    stats.isBonusClaimed = in.requireBool(QStringLiteral("isBonusClaimed"));
    return stats;
}
