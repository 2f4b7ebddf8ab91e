#pragma once

#include <QString>

// Where a prompt's snooze of one meeting or reminder goes: the calendar keeps a per-item table, so the
// item is not alerted again for `minutes`.
class CalendarSnoozing
{
public:
    virtual ~CalendarSnoozing() = default;
    virtual void snoozeEvent(const QString& id, qint64 minutes) = 0;
    virtual void snoozeReminder(const QString& id, qint64 minutes) = 0;
};
