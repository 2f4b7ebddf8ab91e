#pragma once

#include "platform/eds/EdsStore.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>

// The desktop's calendar store (evolution-data-server) on a thread of its own that runs its own GLib main
// context: the source registry, and per calendar or task list a client and a view that reports changes.
// Every call is queued to that thread and answers there, through the callback it was given; the thread
// never calls back into anything else. Created on any thread, destroyed on the one that created it.
class EdsStoreThread final : public EdsStore
{
public:
    // `changed` runs on the store thread whenever a calendar, a task list or what they hold changed.
    explicit EdsStoreThread(Changed changed);
    // Stops the thread; waits for it at most `kStopWaitMs`, then leaves it to end by itself (a store that does
    // not answer must not hold up quitting).
    ~EdsStoreThread() override;

    // A GCancellable underneath.
    std::shared_ptr<EdsCancellation> newCancellation() override;
    void open(std::shared_ptr<EdsCancellation> cancel, std::function<void(bool)> done) override;
    void fetchEvents(QDateTime start, QDateTime end, EdsFetchLimits limits, std::shared_ptr<EdsCancellation> cancel,
                     std::function<void(QList<CalendarEventItem>)> done) override;
    void fetchTasks(QDateTime start, QDateTime end, EdsFetchLimits limits, std::shared_ptr<EdsCancellation> cancel,
                    std::function<void(QList<ReminderTaskItem>)> done) override;

    static constexpr int kStopWaitMs = 2000;

    // Tests: while held, a task list that has been opened is not taken in (read, followed) until let go.
    static void holdTaskLists(bool hold);

    struct Session;

private:
    std::shared_ptr<Session> m_session;
};
