#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One calendar day's counters, kept inside the pet state.
struct DailyStats
{
    QString dateString;
    qint64 pomodoroSessions = 0;
    qint64 focusMinutes = 0;
    qint64 hydrationCount = 0;
    qint64 ergonomicBreaksCount = 0;
    qint64 meetingsAttended = 0;
    qint64 currentStreak = 1;
    bool isBonusClaimed = false;

    // The day of `now` in the user's time zone, "yyyy-MM-dd".
    static QString todayDateString(const QDateTime& now);

    // Saturates instead of overflowing on hand-edited counters.
    qint64 totalActionsCompleted() const;
    bool isProductiveDay() const { return totalActionsCompleted() >= 3; }

    // Adds to one counter, saturating at its edges.
    void count(qint64 DailyStats::*counter, qint64 amount = 1);

    bool operator==(const DailyStats&) const = default;

    QJsonObject toJson() const;
    // Never fails: a missing or bad counter takes its default, a negative one is 0.
    static DailyStats fromJson(const QJsonObject& object);
};
