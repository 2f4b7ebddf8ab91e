#pragma once

#include "platform/CalendarProviding.h"

#include <vector>

// Answers from three stored values at once, on the caller's thread: access is always granted (and then
// kept), fetches give the stored lists whatever the look-ahead and whether or not access was granted.
// Records what it was asked; `notifyStoreChanged()` announces a change. With `holdAnswers` set, fetch
// completions wait in `heldEvents` / `heldReminders` until the test calls them, in any order.
class FakeCalendarProvider final : public CalendarProviding
{
public:
    explicit FakeCalendarProvider(bool isAuthorized, QList<CalendarEventItem> events = {},
                                  QList<ReminderTaskItem> reminders = {})
        : authorized(isAuthorized), mockEvents(std::move(events)), mockReminders(std::move(reminders))
    {}

    bool authorized;
    QList<CalendarEventItem> mockEvents;
    QList<ReminderTaskItem> mockReminders;

    bool holdAnswers = false;
    std::vector<EventsCompletion> heldEvents;
    std::vector<RemindersCompletion> heldReminders;

    int accessRequests = 0;
    std::vector<qint64> eventLookaheads;
    std::vector<qint64> reminderLookaheads;

    bool isAuthorized() const override { return authorized; }
    void requestAccess(AccessCompletion completion) override
    {
        ++accessRequests;
        authorized = true;
        completion(true);
    }
    void fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion) override
    {
        eventLookaheads.push_back(lookaheadHours);
        if (holdAnswers)
            heldEvents.push_back(std::move(completion));
        else
            completion(mockEvents);
    }
    void fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion) override
    {
        reminderLookaheads.push_back(lookaheadHours);
        if (holdAnswers)
            heldReminders.push_back(std::move(completion));
        else
            completion(mockReminders);
    }

    void notifyStoreChanged() { Q_EMIT storeChanged(); }
};
