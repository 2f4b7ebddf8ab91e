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

    bool operator==(const DailyStats&) const = default;

    QJsonObject toJson() const;
    // Requires all eight keys; throws JsonDecodeError.
    static DailyStats fromJson(const QJsonObject& object);
};
