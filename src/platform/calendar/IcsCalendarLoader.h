#pragma once

#include "core/models/CalendarEventItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>

// Bounds that keep a hostile or broken calendar file from hanging the reader or flooding memory.
struct IcsLimits
{
    qint64 maxFileBytes = 16 * 1024 * 1024;
    // Recurrence steps one event or task may take; past it, the whole component is skipped.
    qint64 maxStepsPerComponent = 100'000;
    // Occurrences of one component inside the window; past it, the whole component is skipped.
    qint64 maxOccurrencesPerComponent = 1'000;
    // RDATE and EXDATE values of one component; past it, the whole component is skipped.
    qint64 maxDatesPerComponent = 10'000;
    // Recurrence steps of one whole fetch; once spent, further recurring components are skipped.
    qint64 maxStepsPerFetch = 2'000'000;
    // Sub-components one time-zone definition may have before it is ignored (its times become floating).
    qint64 maxZoneRules = 200;
};

// The instants a fetch covers, in UTC. Events are taken when they overlap [start, end]; tasks when they
// are due within it, both ends included.
struct IcsWindow
{
    QDateTime start;
    QDateTime end;
};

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
