#pragma once

#include "platform/CalendarProviding.h"

#include <memory>

// Two calendar stores read as one: access when either has it, fetches from both merged into one answer once
// both have answered, and the changes of either announced. An event both list (the same UID and start, as
// when the desktop's store and its calendar files are both read) is kept once, as the first store gives it;
// a reminder likewise by UID and due time. Main thread only; answers may come on either part's thread.
class CombinedCalendarProvider final : public CalendarProviding
{
public:
    CombinedCalendarProvider(std::unique_ptr<CalendarProviding> first, std::unique_ptr<CalendarProviding> second);
    ~CombinedCalendarProvider() override;

    bool isAuthorized() const override;
    // Asks both; granted as soon as one grants, refused once both refused.
    void requestAccess(AccessCompletion completion) override;
    void fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion) override;
    void fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion) override;
    // Both parts.
    void start() override;
    void stop() override;

    CalendarProviding& first() { return *m_first; }
    CalendarProviding& second() { return *m_second; }

    // The first of each UID and start (or due time), in order.
    static QList<CalendarEventItem> withoutDuplicates(const QList<CalendarEventItem>& events);
    static QList<ReminderTaskItem> withoutDuplicates(const QList<ReminderTaskItem>& reminders);

private:
    std::unique_ptr<CalendarProviding> m_first;
    std::unique_ptr<CalendarProviding> m_second;
};
