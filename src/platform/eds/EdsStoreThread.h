#pragma once

#include "core/models/CalendarEventItem.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>

// A handle that stops one piece of the store thread's work; cancelling is safe from any thread.
class EdsCancellation
{
public:
    EdsCancellation();
    ~EdsCancellation();
    EdsCancellation(const EdsCancellation&) = delete;
    EdsCancellation& operator=(const EdsCancellation&) = delete;

    void cancel();
    // The GCancellable, for the store thread.
    void* native() const { return m_native; }

private:
    void* m_native;
};

// What one fetch may cost: occurrences of one event in the window (past it, the event is left out) and
// occurrences of the whole fetch (past it, the fetch stops with what it has).
struct EdsFetchLimits
{
    qint64 maxOccurrencesPerComponent = 1'000;
    qint64 maxOccurrencesPerFetch = 100'000;
};

// The desktop's calendar store (evolution-data-server) on a thread of its own that runs its own GLib main
// context: the source registry, and per calendar or task list a client and a view that reports changes.
// Every call is queued to that thread and answers there, through the callback it was given; the thread
// never calls back into anything else. Created on any thread, destroyed on the one that created it.
class EdsStoreThread
{
public:
    using Changed = std::function<void()>;

    // `changed` runs on the store thread whenever a calendar, a task list or what they hold changed.
    explicit EdsStoreThread(Changed changed);
    // Stops the thread; waits for it at most `kStopWaitMs`, then leaves it to end by itself (a store that does
    // not answer must not hold up quitting).
    ~EdsStoreThread();

    // Connects to the source registry; `done(connected)` once, on the store thread.
    void open(std::shared_ptr<EdsCancellation> cancel, std::function<void(bool)> done);
    // Event occurrences overlapping [start, end] in every enabled, shown calendar.
    void fetchEvents(QDateTime start, QDateTime end, EdsFetchLimits limits, std::shared_ptr<EdsCancellation> cancel,
                     std::function<void(QList<CalendarEventItem>)> done);
    // Open tasks due within [start, end] in every enabled, shown task list.
    void fetchTasks(QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel,
                    std::function<void(QList<ReminderTaskItem>)> done);

    static constexpr int kStopWaitMs = 2000;

    struct Session;

private:
    std::shared_ptr<Session> m_session;
};
