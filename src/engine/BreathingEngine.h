#pragma once

#include "core/models/AppLanguage.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class DailySummaryManager;
class DialogueEngine;
class PetState;
class SoundFXManager;
class Timer;
class Timers;

// A step of the box-breathing exercise; `idle` before it starts and `completed` after it finishes.
enum class BreathingPhase
{
    idle,
    inhale,
    holdIn,
    exhale,
    holdOut,
    completed
};

inline constexpr std::array<BreathingPhase, 6> kAllBreathingPhases{BreathingPhase::idle,    BreathingPhase::inhale,
                                                                   BreathingPhase::holdIn,  BreathingPhase::exhale,
                                                                   BreathingPhase::holdOut, BreathingPhase::completed};

QString title(BreathingPhase phase, AppLanguage language);
// 4 s for the four breathing steps, 0 for idle and completed.
double durationSeconds(BreathingPhase phase);

// The guided box-breathing exercise: cycles of four 4-second steps on a 0.05 s tick, a scale that swells
// with each in-breath and shrinks with each out-breath, a cue at every in- and out-breath, and rewards at
// the end. Draws nothing. Main thread only. Published fields announce every assignment
// (core/util/Observable.h).
//
// Time inside a step is counted in whole ticks. A step ends on its 81st tick (the 0.05 s steps summed in
// double precision reach 4 only then), so a default exercise lasts 16 x 81 ticks.
class BreathingEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickMs = 50;
    static constexpr double tickInterval = 0.05;
    static constexpr int ticksPerPhase = 81;
    static constexpr int defaultCycles = 4;

    // Every collaborator must outlive the coach. Creating it schedules and plays nothing.
    BreathingEngine(Timers& timers, SoundFXManager& sound, PetState& pet, DailySummaryManager& summary,
                    DialogueEngine& dialogue, QObject* parent = nullptr);
    ~BreathingEngine() override;

    // Begins an exercise of at least one cycle from any state; a running one restarts without reward.
    void start(int cycles = defaultCycles);
    // Ends the exercise without reward and returns to idle.
    void stop();
    // Ends a running exercise with its rewards and praise; does nothing when none runs, so a second
    // click pays nothing.
    void finishSession();

    // Called last when an exercise finishes.
    std::function<void()> onSessionFinished;

    // --- published fields ---
    bool isActive() const { return m_isActive; }
    BreathingPhase currentPhase() const { return m_currentPhase; }
    int currentCycle() const { return m_currentCycle; }
    int totalCycles() const { return m_totalCycles; }
    double secondsInPhase() const { return m_secondsInPhase; }
    double phaseProgress() const { return m_phaseProgress; }
    double puppetScale() const { return m_puppetScale; }

Q_SIGNALS:
    void changed();

    void isActiveChanged(bool value);
    void currentPhaseChanged(BreathingPhase value);
    void currentCycleChanged(int value);
    void totalCyclesChanged(int value);
    void secondsInPhaseChanged(double value);
    void phaseProgressChanged(double value);
    void puppetScaleChanged(double value);

private:
    void tick();
    void advanceToNextPhase();

    void setIsActive(bool value);
    void setCurrentPhase(BreathingPhase value);
    void setCurrentCycle(int value);
    void setTotalCycles(int value);
    void setSecondsInPhase(double value);
    void setPhaseProgress(double value);
    void setPuppetScale(double value);

    SoundFXManager& m_sound;
    PetState& m_pet;
    DailySummaryManager& m_summary;
    DialogueEngine& m_dialogue;
    std::unique_ptr<Timer> m_timer;
    int m_ticksInPhase = 0;

    bool m_isActive = false;
    BreathingPhase m_currentPhase = BreathingPhase::idle;
    int m_currentCycle = 1;
    int m_totalCycles = defaultCycles;
    double m_secondsInPhase = 0;
    double m_phaseProgress = 0;
    double m_puppetScale = 1.0;
};
