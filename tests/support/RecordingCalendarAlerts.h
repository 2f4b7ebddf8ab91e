#pragma once

#include "services/CalendarManager.h"

#include <QObject>

#include <vector>

// Records every alert the calendar monitor raises, in order, from its signals.
class RecordingCalendarAlerts final
{
public:
    struct Call
    {
        QString id; // the event's id, or "rem_" + the reminder's id
        std::optional<CalendarAlertPhase> phase;
        qint64 minutes = 0;

        bool operator==(const Call&) const = default;
    };

    // Records from now on what `calendar` raises, while both live.
    void listenTo(CalendarManager& calendar)
    {
        QObject::connect(&calendar, &CalendarManager::alertDue, &m_context,
                         [this](const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes) {
                             calls.push_back({event.id, phase, minutes});
                         });
        QObject::connect(&calendar, &CalendarManager::reminderDue, &m_context,
                         [this](const ReminderTaskItem& reminder) {
                             calls.push_back({QStringLiteral("rem_") + reminder.id, std::nullopt, 0});
                         });
    }

    std::vector<Call> calls;

private:
    QObject m_context;
};

inline void PrintTo(const RecordingCalendarAlerts::Call& call, std::ostream* os)
{
    *os << call.id.toStdString() << ' ' << (call.phase ? rawValue(*call.phase).toStdString() : "reminder") << ' '
        << call.minutes;
}
