#pragma once

#include "services/CalendarAlertPresenting.h"

#include <vector>

// Records every alert the calendar monitor raises, in order.
class RecordingCalendarAlerts final : public CalendarAlertPresenting
{
public:
    struct Call
    {
        QString id; // the event's id, or "rem_" + the reminder's id
        std::optional<CalendarAlertPhase> phase;
        qint64 minutes = 0;

        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;

    void triggerCalendarEventReminder(const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes) override
    {
        calls.push_back({event.id, phase, minutes});
    }
    void triggerReminderAlert(const ReminderTaskItem& reminder) override
    {
        calls.push_back({QStringLiteral("rem_") + reminder.id, std::nullopt, 0});
    }
};

inline void PrintTo(const RecordingCalendarAlerts::Call& call, std::ostream* os)
{
    *os << call.id.toStdString() << ' ' << (call.phase ? rawValue(*call.phase).toStdString() : "reminder") << ' '
        << call.minutes;
}
