#pragma once

#include "services/CalendarManager.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>
#include <vector>

class Clock;
class DailySummaryManager;
class DialogueEngine;
class LocalizationManager;
class MeetingLinkOpener;
class MovementEngine;
class ParticleManager;
class PetState;
class SoundFXManager;
class Timers;
class WellnessTracker;

// The calendar's alerts by how pressing they are, most pressing first.
enum class CalendarAlertKind
{
    meetingStarting,
    meetingSoon,
    taskDue
};

constexpr CalendarAlertKind calendarAlertKind(CalendarAlertPhase phase)
{
    return phase == CalendarAlertPhase::immediate ? CalendarAlertKind::meetingStarting : CalendarAlertKind::meetingSoon;
}

// Whether an alert of kind `incoming` takes the bubble from an unanswered one of kind `showing`. One that
// does not waits its turn.
constexpr bool outranks(CalendarAlertKind incoming, CalendarAlertKind showing)
{
    return int(incoming) < int(showing);
}

// The prompts other services raise at a moment of their own (a finished focus session, a coming or
// starting meeting, a due reminder) and the cheer on request. None asks the dialogue engine's gate: each
// replaces what shows and restarts the cool-down, except that a calendar alert never replaces a calendar
// alert it does not outrank. It waits, with any it replaced, until the bubble is free; the most pressing
// of those waiting then shows, as it stands by then, unless its moment has passed. Item titles reach the
// bubble as plain text; snoozes go to the calendar monitor. Main thread only.
class EventPrompts : public QObject
{
    Q_OBJECT
public:
    static constexpr double calendarAdvanceTimeoutSeconds = 30;
    static constexpr double reminderTimeoutSeconds = 25;
    static constexpr qint64 eventSnoozeMinutes = 5;
    static constexpr qint64 reminderSnoozeMinutes = 15;

    // Every collaborator must outlive the prompts and their action handlers, except the dialogue engine,
    // which handlers hold weakly.
    EventPrompts(DialogueEngine& dialogue, WellnessTracker& wellness, DailySummaryManager& summary, PetState& pet,
                 MovementEngine& movement, ParticleManager& particles, SoundFXManager& sound, CalendarManager& calendar,
                 MeetingLinkOpener& meetingLinks, const LocalizationManager& localization, const Clock& clock,
                 Timers& timers, QObject* parent = nullptr);

    void triggerPomodoroCompleted(qint64 minutes);
    // `minutes` is the whole minutes left for an advance alert, 0 for an immediate one.
    void triggerCalendarEventReminder(const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes);
    void triggerReminderAlert(const ReminderTaskItem& reminder);
    // A cheer with the custom message (even an empty one) or the default line.
    void triggerGitCheer(const std::optional<QString>& customMessage = std::nullopt);

private:
    struct CalendarAlert
    {
        CalendarAlertKind kind;
        std::variant<CalendarEventItem, ReminderTaskItem> item;
        qint64 minutes = 0;
    };

    void offer(CalendarAlert alert);
    void show(const CalendarAlert& alert);
    void showNextWaiting();
    // The alert with its item as the calendar now holds it, or nothing once it is no longer due: the item
    // is gone or done, the meeting is over, or a coming meeting is already starting.
    std::optional<CalendarAlert> stillDue(const CalendarAlert& alert) const;
    void presentMeeting(const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes);
    void presentReminder(const ReminderTaskItem& reminder);

    DialogueEngine& m_dialogue;
    WellnessTracker& m_wellness;
    DailySummaryManager& m_summary;
    PetState& m_pet;
    MovementEngine& m_movement;
    ParticleManager& m_particles;
    SoundFXManager& m_sound;
    CalendarManager& m_calendar;
    MeetingLinkOpener& m_meetingLinks;
    const LocalizationManager& m_localization;
    const Clock& m_clock;
    Timers& m_timers;

    // The calendar alert last shown, and its prompt's id: it is showing while that prompt is.
    std::optional<CalendarAlert> m_shown;
    QString m_shownPromptId;
    std::vector<CalendarAlert> m_waiting; // in order of arrival
    bool m_nextScheduled = false;
};
