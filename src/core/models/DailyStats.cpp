/*
 * Implements one day's counters: the local-date key, a saturating total of actions, saturating
 * increments and JSON round-tripping. Decoding reads each counter in the range 0 to the qint64
 * maximum, with the default-built value's field as fallback. The struct therefore comes back whole
 * from partial or hand-edited data.
 */
#include "DailyStats.h"

#include "core/models/JsonCoding.h"
#include "core/util/Saturating.h"

#include <limits>
#include <utility>

QString DailyStats::todayDateString(const QDateTime& now)
{
    // Uses the local date, so an instant just past midnight UTC can still fall on the previous
    // local day.
    return now.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

qint64 DailyStats::totalActionsCompleted() const
{
    qint64 total = 0;
    // focusMinutes and currentStreak are not actions and are left out of the total.
    for (qint64 part : {pomodoroSessions, hydrationCount, ergonomicBreaksCount, meetingsAttended}) {
        // On overflow, the part that tipped the sum picks the edge: the maximum for a positive
        // part, the minimum otherwise.
        if (__builtin_add_overflow(total, part, &total))
            return part > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return total;
}

void DailyStats::count(qint64 DailyStats::*counter, qint64 amount)
{
    // The member pointer picks the counter; for example, count(&DailyStats::hydrationCount) adds
    // 1.
    this->*counter = saturatingAdd(this->*counter, amount);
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
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // A default-built value supplies each fallback; for example, a missing currentStreak comes
    // back as 1.
    const DailyStats defaults;
    DailyStats stats;
    stats.dateString = in.stringOr(QStringLiteral("dateString"), defaults.dateString);
    for (const auto& [key, counter] : {std::pair{"pomodoroSessions", &DailyStats::pomodoroSessions},
                                       std::pair{"focusMinutes", &DailyStats::focusMinutes},
                                       std::pair{"hydrationCount", &DailyStats::hydrationCount},
                                       std::pair{"ergonomicBreaksCount", &DailyStats::ergonomicBreaksCount},
                                       std::pair{"meetingsAttended", &DailyStats::meetingsAttended},
                                       std::pair{"currentStreak", &DailyStats::currentStreak}})
        stats.*counter = in.integerIn(QString::fromLatin1(key), 0, kMax, defaults.*counter);
    stats.isBonusClaimed = in.boolOr(QStringLiteral("isBonusClaimed"), defaults.isBonusClaimed);
    return stats;
}
