/*
 * Test double for calendar snoozing that only keeps the requests and acts on none of them.
 */
#pragma once

#include "services/CalendarSnoozing.h"

#include <QString>

#include <utility>
#include <vector>

// Records every snooze, oldest first.
class FakeCalendarSnoozing final : public CalendarSnoozing
{
public:
    // Each pair holds the id and the minutes as given; a repeated snooze adds another pair.
    std::vector<std::pair<QString, qint64>> snoozedEvents;
    std::vector<std::pair<QString, qint64>> snoozedReminders;

    void snoozeEvent(const QString& id, qint64 minutes) override { snoozedEvents.emplace_back(id, minutes); }
    void snoozeReminder(const QString& id, qint64 minutes) override { snoozedReminders.emplace_back(id, minutes); }
};
