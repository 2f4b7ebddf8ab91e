#pragma once

#include "core/models/CalendarEventItem.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>

// A handle that stops one piece of the store's work; cancelling is safe from any thread. Made by the store
// that is to honour it.
class EdsCancellation
{
public:
    virtual ~EdsCancellation() = default;
    virtual void cancel() = 0;
};

// What one fetch may cost: occurrences of one event in the window (past it, the event is left out),
// occurrences (or tasks) of the whole fetch (past it, the fetch stops with what it has), and the wait for calendars
// or task lists still opening or handing over what they hold (past it, they give what they last gave, or nothing).
struct EdsFetchLimits
{
    qint64 maxOccurrencesPerComponent = 1'000;
    qint64 maxOccurrencesPerFetch = 100'000;
    qint64 maxWaitMs = 10'000;
};

// The desktop's calendar store (evolution-data-server) as the provider uses it, with none of the store's own
// libraries in sight: those live in the calendar store module (EdsStoreModule). Every call is queued to the
// store's thread and answers there, through the callback it was given.
class EdsStore
{
public:
    using Changed = std::function<void()>;

    virtual ~EdsStore() = default;

    virtual std::shared_ptr<EdsCancellation> newCancellation() = 0;
    // Connects to the source registry; `done(connected)` once, on the store thread.
    virtual void open(std::shared_ptr<EdsCancellation> cancel, std::function<void(bool)> done) = 0;
    // Event occurrences overlapping [start, end] in every enabled, shown calendar, once every one of them can
    // be read (or at the wait's limit).
    virtual void fetchEvents(QDateTime start, QDateTime end, EdsFetchLimits limits,
                             std::shared_ptr<EdsCancellation> cancel,
                             std::function<void(QList<CalendarEventItem>)> done) = 0;
    // Open tasks due within [start, end] in every enabled, shown task list, once every one of them can be read (or
    // at the wait's limit).
    virtual void fetchTasks(QDateTime start, QDateTime end, EdsFetchLimits limits,
                            std::shared_ptr<EdsCancellation> cancel,
                            std::function<void(QList<ReminderTaskItem>)> done) = 0;
};

// The module's one entry point: a new store on a thread of its own that the caller owns; `changed` runs on
// that thread whenever a calendar, a task list or what they hold changed.
using NookCreateEdsStore = EdsStore* (*)(EdsStore::Changed changed);
inline constexpr const char* kNookEdsModuleEntry = "nookCreateEdsStore";
// Tests: `before` runs on the store's thread as the next calendar view is about to be asked for, and the thread
// is held `ms` between that view's making and its start.
using NookEdsHoldNextView = void (*)(int ms, void (*before)());
inline constexpr const char* kNookEdsHoldNextViewEntry = "nookEdsHoldNextView";
// Tests: `made` runs on the store's thread as the next view of the calendar or task list `sourceUid` is made,
// before it is started.
using NookEdsOnNextViewMade = void (*)(const char* sourceUid, void (*made)());
inline constexpr const char* kNookEdsOnNextViewMadeEntry = "nookEdsOnNextViewMade";
// Tests: the store's next answer to the asking for a view of the calendar or task list `sourceUid` is read `ms`
// after it came.
using NookEdsHoldNextViewAnswer = void (*)(const char* sourceUid, int ms);
inline constexpr const char* kNookEdsHoldNextViewAnswerEntry = "nookEdsHoldNextViewAnswer";
// Tests: while held, task lists that have been opened are not taken in (read, followed) until let go.
using NookEdsHoldTaskLists = void (*)(bool hold);
inline constexpr const char* kNookEdsHoldTaskListsEntry = "nookEdsHoldTaskLists";
// Tests: while held, the store's answers to lists (of calendars and task lists) wait, unread, until let go;
// answers how many wait.
using NookEdsHoldLists = int (*)(bool hold);
inline constexpr const char* kNookEdsHoldListsEntry = "nookEdsHoldLists";
// The module's file name, without folder.
inline constexpr const char* kNookEdsModuleFile = "libnookling-calendar-store.so";
