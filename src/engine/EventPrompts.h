#pragma once

#include "services/CalendarManager.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class DailySummaryManager;
class DialogueEngine;
class LocalizationManager;
class MovementEngine;
class ParticleManager;
class PetState;
class SoundFXManager;
class UrlOpening;
class WellnessTracker;

// The prompts other services raise at a moment of their own (a finished focus session, a coming or
// starting meeting, a due reminder) and the cheer on request. None asks the dialogue engine's gate: each
// replaces what shows and restarts the cool-down. Item titles reach the bubble as plain text; snoozes go
// to the calendar monitor. Main thread only.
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
                 UrlOpening& urls, const LocalizationManager& localization, QObject* parent = nullptr);

    void triggerPomodoroCompleted(qint64 minutes);
    // `minutes` is the whole minutes left for an advance alert, 0 for an immediate one.
    void triggerCalendarEventReminder(const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes);
    void triggerReminderAlert(const ReminderTaskItem& reminder);
    // A cheer with the custom message (even an empty one) or the default line.
    void triggerGitCheer(const std::optional<QString>& customMessage = std::nullopt);

private:
    DialogueEngine& m_dialogue;
    WellnessTracker& m_wellness;
    DailySummaryManager& m_summary;
    PetState& m_pet;
    MovementEngine& m_movement;
    ParticleManager& m_particles;
    SoundFXManager& m_sound;
    CalendarManager& m_calendar;
    UrlOpening& m_urls;
    const LocalizationManager& m_localization;
};
