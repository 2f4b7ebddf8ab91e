#pragma once

#include "core/models/CalendarEventItem.h"
#include "platform/calendar/IcsLimits.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <vector>

#include <libical/ical.h>

// What one file holds for a window.
struct IcsFileItems
{
    QList<CalendarEventItem> events;
    QList<ReminderTaskItem> reminders;
};

// Turns iCalendar (RFC 5545) text into event and task snapshots for one window: recurrences expanded with
// EXDATE, RDATE and RECURRENCE-ID overrides, cancelled occurrences dropped, times in UTC. Holds the fetch's
// step budget, so one loader serves one fetch. Not shared between threads; libical is used only by the
// thread that runs the loader.
class IcsCalendarLoader
{
public:
    explicit IcsCalendarLoader(IcsWindow window, IcsLimits limits = {});

    // `sourcePath` names the file: the calendar title when the file names none, and the identity of
    // events without a UID. Text that does not parse contributes nothing.
    // Events and tasks in one pass; a file's work (parsing, expansion, mapping) ends after 3 s, keeping what
    // was found by then, or as soon as the cancel flag is set.
    IcsFileItems load(const QByteArray& ics, const QString& sourcePath);
    QList<CalendarEventItem> events(const QByteArray& ics, const QString& sourcePath);
    QList<ReminderTaskItem> reminders(const QByteArray& ics, const QString& sourcePath);

    // Events of components held outside a file (a calendar store's), read as a file's are: `zones` is a
    // calendar whose VTIMEZONEs define the TZIDs they name that the system does not know; `sourcePath` is the
    // identity of events without a UID. Bounded as a file's work.
    QList<CalendarEventItem> events(const std::vector<icalcomponent*>& components, icalcomponent* zones,
                                    const QString& title, const QString& colorHex, const QString& sourcePath);

    // Checked throughout a file's work; null for none. Must outlive the loader.
    void setCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    const IcsLimits& limits() const { return m_limits; }
    qint64 stepsLeft() const { return m_stepsLeft; }

    // The title events get when they have none, and tasks.
    static QString untitledEvent();
    static QString untitledTask();
    // The colour of a calendar that names none.
    static QString defaultColorHex();

private:
    IcsWindow m_window;
    IcsLimits m_limits;
    qint64 m_stepsLeft;
    const std::atomic<bool>* m_cancel = nullptr;
};
