#pragma once

#include "core/models/CalendarEventItem.h"

#include <QList>
#include <QObject>

#include <functional>

// The calendar store: access to calendars and reminders, and snapshots of what is coming up. Called on the
// main thread; each call answers its completion once, possibly after returning and on another thread, so
// callers move the answer to the main thread themselves. Without access both fetches answer an empty list.
class CalendarProviding : public QObject
{
    Q_OBJECT
public:
    using AccessCompletion = std::function<void(bool granted)>;
    using EventsCompletion = std::function<void(const QList<CalendarEventItem>& events)>;
    using RemindersCompletion = std::function<void(const QList<ReminderTaskItem>& reminders)>;

    using QObject::QObject;

    // Whether the user has granted access to events.
    virtual bool isAuthorized() const = 0;
    // Asks the user for access to events and then reminders; answers whether access to events was granted.
    virtual void requestAccess(AccessCompletion completion) = 0;
    // Events from shortly before now to `lookaheadHours` ahead, in the store's order.
    virtual void fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion) = 0;
    // Open reminders due from shortly before now to `lookaheadHours` ahead, in the store's order.
    virtual void fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion) = 0;
    // Start and stop what the store watches and announces on its own (folder watches, periodic notices, a
    // connection consented to before), where it has any. Nothing of it runs before start().
    virtual void start() {}
    virtual void stop() {}

Q_SIGNALS:
    // The store's contents may have changed. May be emitted on any thread.
    void storeChanged();
};

// Where no calendar can be read: never authorized, every request refused, every fetch empty, at once.
class NoCalendarProvider final : public CalendarProviding
{
public:
    using CalendarProviding::CalendarProviding;

    bool isAuthorized() const override { return false; }
    void requestAccess(AccessCompletion completion) override { completion(false); }
    void fetchUpcomingEvents(qint64, EventsCompletion completion) override { completion({}); }
    void fetchDueReminders(qint64, RemindersCompletion completion) override { completion({}); }
};
