#pragma once

#include "core/util/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

// A snapshot of one calendar event. Equal and hashed over every field; dates compare as instants.
struct CalendarEventItem
{
    QString id;
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    bool isAllDay = false;
    QString calendarTitle;
    QString calendarColorHex;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QUrl> meetingURL;

    // Whole minutes from `from` to the start, truncated toward zero (negative once started).
    qint64 minutesUntilStart(const QDateTime& from) const;
    // From the start up to, not including, the end.
    bool isHappeningNow(const QDateTime& at) const;
    // The start lies between `from` and `withinMinutes` ahead, both ends included.
    bool isStartingSoon(qint64 withinMinutes, const QDateTime& from) const;
    // The start time in the short time format of the user's locale (hours and minutes), in local time.
    QString formattedStartTime() const;
    // "All Day", or start and end times joined by an en dash; never the date.
    QString formattedTimeRange() const;
    bool hasMeetingLink() const { return meetingURL.has_value(); }

    bool operator==(const CalendarEventItem&) const = default;
};

size_t qHash(const CalendarEventItem& item, size_t seed = 0) noexcept;

// `time` in the locale's short time format, without seconds even where that format has them.
QString hoursAndMinutes(const QTime& time, const QLocale& locale);

// A snapshot of one reminder task. Equal and hashed over every field.
struct ReminderTaskItem
{
    QString id;
    QString title;
    std::optional<QDateTime> dueDate;
    qint64 priority = 0;
    bool isCompleted = false;
    QString listTitle;

    // Open, with a due date between `from` and `withinMinutes` ahead, both ends included.
    bool isDueSoon(qint64 withinMinutes, const QDateTime& from) const;
    // Open, with a due date strictly before `at`.
    bool isOverdue(const QDateTime& at) const;

    bool operator==(const ReminderTaskItem&) const = default;
};

size_t qHash(const ReminderTaskItem& item, size_t seed = 0) noexcept;
