/*
 * Implements time queries, locale-aware time formatting and hashing for calendar events and
 * reminder tasks. The start-soon and due-soon checks share one inclusive window test. Both
 * formatters convert to local time and then go through hoursAndMinutes. Each hash folds the fields
 * into the seed in a fixed order, and optional fields get a presence flag so an absent value and a
 * present one differ.
 */
#include "CalendarEventItem.h"

#include <QHashFunctions>
#include <QLocale>
#include <QRegularExpression>

namespace {

// True when `target` lies between `from` and `minutes` ahead of it, both ends included.
bool isWithin(const QDateTime& target, qint64 minutes, const QDateTime& from)
{
    // Seconds as a double, so a huge count of minutes cannot overflow a millisecond product.
    const double seconds = double(from.msecsTo(target)) / 1000.0;
    // Example: from 10:00 to a target at 10:30 with minutes 30 gives 1800 ≤ 1800, which is true; a
    // target before `from` gives a negative count, which is false.
    return seconds >= 0 && seconds <= double(minutes * 60);
}

QString shortTime(const QDateTime& date)
{
    return hoursAndMinutes(date.toLocalTime().time(), QLocale::system());
}

template <typename T> size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

QString hoursAndMinutes(const QTime& time, const QLocale& locale)
{
    // Some locales' short format (C, C.UTF-8) carries seconds: drop them with the separator before them.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // An optional separator before a run of s is removed with that run, so "HH:mm:ss" becomes
    // "HH:mm".
    static const QRegularExpression seconds(QStringLiteral("[:.\\x{2236}]?s+"));
    format.remove(seconds);
    // Trimmed in case the removal leaves a space at either end.
    return locale.toString(time, format.trimmed());
}

qint64 CalendarEventItem::minutesUntilStart(const QDateTime& from) const
{
    // Integer division truncates toward zero.
    return from.msecsTo(startDate) / 60000;
}

bool CalendarEventItem::isHappeningNow(const QDateTime& at) const
{
    // Half-open: when `at` equals endDate, the event is already over.
    return at >= startDate && at < endDate;
}

bool CalendarEventItem::isStartingSoon(qint64 withinMinutes, const QDateTime& from) const
{
    return isWithin(startDate, withinMinutes, from);
}

QString CalendarEventItem::formattedStartTime() const
{
    return shortTime(startDate);
}

QString CalendarEventItem::formattedTimeRange() const
{
    if (isAllDay)
        return QStringLiteral("All Day");
    return shortTime(startDate) + QStringLiteral(" \u2013 ") + shortTime(endDate);
}

size_t qHash(const CalendarEventItem& item, size_t seed) noexcept
{
    seed = qHashMulti(seed, item.id, item.title, item.startDate, item.endDate, item.isAllDay, item.calendarTitle,
                      item.calendarColorHex);
    seed = hashOptional(item.location, seed);
    seed = hashOptional(item.notes, seed);
    return hashOptional(item.meetingURL, seed);
}

bool ReminderTaskItem::isDueSoon(qint64 withinMinutes, const QDateTime& from) const
{
    // A completed task or one with no due date is never due soon.
    if (!dueDate || isCompleted)
        return false;
    return isWithin(*dueDate, withinMinutes, from);
}

bool ReminderTaskItem::isOverdue(const QDateTime& at) const
{
    if (!dueDate || isCompleted)
        return false;
    // Strict: a task due exactly at `at` is not yet overdue.
    return at > *dueDate;
}

size_t qHash(const ReminderTaskItem& item, size_t seed) noexcept
{
    seed = qHashMulti(seed, item.id, item.title);
    seed = hashOptional(item.dueDate, seed);
    return qHashMulti(seed, item.priority, item.isCompleted, item.listTitle);
}
