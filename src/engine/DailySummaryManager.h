#pragma once

#include "core/models/DailyStats.h"
#include "core/models/DialogueMessage.h"
#include "core/util/Saturating.h"

#include <QObject>

#include <memory>
#include <optional>

class Clock;
class DialogueEngine;
class ParticleManager;
class PetState;
class SoundFXManager;
class StorageService;
class Timer;
class Timers;

// Today's counters (kept in the pet state, the only writer of its daily statistics), the roll-over to a new
// day with the streak of productive days, the once-a-day bonus, and the 17:00 wrap-up prompt. Days are
// calendar days in the local time zone. Every roll-over, record and claim saves the pet at once. Main
// thread only.
class DailySummaryManager : public QObject
{
    Q_OBJECT
public:
    struct Bonus
    {
        qint64 xp = 0;
        qint64 coins = 0;
        bool operator==(const Bonus&) const = default;
    };

    static constexpr int evaluateIntervalMs = 60'000;
    static constexpr int wrapUpHour = 17;

    // Reads the pet's counters; checks, saves and runs nothing until start(). Every collaborator must outlive
    // the manager.
    DailySummaryManager(PetState& pet, StorageService& storage, DialogueEngine& dialogue, SoundFXManager& sound,
                        ParticleManager& particles, const Clock& clock, Timers& timers, QObject* parent = nullptr);
    ~DailySummaryManager() override;

    // start() runs the day check (rolling the day over), then starts the 60-second end-of-day check, which first
    // fires one interval from now; stop() stops that check.
    void start();
    void stop();

    // The counters: the pet state's when made; from the first day check on, today's, equal to the pet state's
    // after every check.
    const DailyStats& stats() const { return m_stats; }

    // Starts a new day when the stored one is not today, judging the streak from the stored day.
    void checkDayReset();
    void recordPomodoroSession(qint64 minutes);
    void recordHydration();
    void recordErgonomicBreak();
    // A finished breathing session counts as an ergonomic break.
    void recordBreathingExercise() { recordErgonomicBreak(); }
    void recordMeetingAttended();
    // Once per calendar day: 50 + 5 x streak experience and 30 + 2 x streak coins; nothing when claimed.
    std::optional<Bonus> claimDailyBonus();
    // What a claim grants at `streak`.
    static Bonus bonusFor(qint64 streak)
    {
        return Bonus{saturatingAdd(50, saturatingMul(5, streak)), saturatingAdd(30, saturatingMul(2, streak))};
    }
    // The 60-second check: the wrap-up prompt in the minute 17:00 of a productive, unclaimed day.
    void checkWorkdayEndPrompt();
    // Presents the wrap-up prompt with today's numbers, whatever the hour.
    void triggerWrapUpDialogue();

    // The streak a new day (`today`, local) starts with, judged from the stored day: +1 after a productive day
    // just before, kept after an idle one, 1 after a gap, a later or an unreadable date.
    static qint64 streakForNewDay(const DailyStats& stored, const QDate& today);

Q_SIGNALS:
    void changed();

private:
    // The wrap-up prompt for today's numbers, with the given id.
    DialogueMessage wrapUpPrompt(const QString& id);
    void setStats(DailyStats value);
    void updateStats(const DailyStats& value);
    template <typename Change> void record(Change&& change);
    QString todayDateString() const;

    PetState& m_pet;
    StorageService& m_storage;
    DialogueEngine& m_dialogue;
    SoundFXManager& m_sound;
    ParticleManager& m_particles;
    const Clock& m_clock;

    DailyStats m_stats;
    // The id of the last wrap-up prompt presented.
    QString m_wrapUpId;
    std::unique_ptr<Timer> m_evaluateTimer;
};
