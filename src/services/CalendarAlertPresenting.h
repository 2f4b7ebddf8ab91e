#pragma once

#include "core/models/CalendarEventItem.h"

#include <QString>

#include <array>
#include <optional>

// Which alert of a meeting: `advance` from ten to two minutes before the start, `immediate` from two
// minutes before to one minute after it. A reminder that has been alerted is marked `immediate`.
enum class CalendarAlertPhase
{
    advance,
    immediate
};

inline constexpr std::array<CalendarAlertPhase, 2> kAllCalendarAlertPhases{CalendarAlertPhase::advance,
                                                                           CalendarAlertPhase::immediate};

// "advance" or "immediate".
QString rawValue(CalendarAlertPhase phase);
// Exact match of the two raw values.
std::optional<CalendarAlertPhase> calendarAlertPhaseFromRawValue(const QString& raw);
size_t qHash(CalendarAlertPhase phase, size_t seed = 0) noexcept;

// Shows the calendar monitor's alerts, at once and unconditionally (no cool-down, no category snooze),
// replacing any prompt on show. Main thread only.
class CalendarAlertPresenting
{
public:
    virtual ~CalendarAlertPresenting() = default;

    // `minutes` is the whole minutes left for an advance alert, 0 for an immediate one.
    virtual void triggerCalendarEventReminder(const CalendarEventItem& event, CalendarAlertPhase phase,
                                              qint64 minutes) = 0;
    virtual void triggerReminderAlert(const ReminderTaskItem& reminder) = 0;
};

// Where nothing can show a prompt yet: alerts go nowhere.
class NoCalendarAlerts final : public CalendarAlertPresenting
{
public:
    void triggerCalendarEventReminder(const CalendarEventItem&, CalendarAlertPhase, qint64) override {}
    void triggerReminderAlert(const ReminderTaskItem&) override {}
};
