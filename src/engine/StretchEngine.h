#pragma once

#include "core/models/AppLanguage.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class DialogueEngine;
class LocalizationManager;
class MovementEngine;
class ParticleManager;
class SoundFXManager;
class Timer;
class Timers;
class WellnessTracker;

// One move of the neck-and-shoulder routine; the raw value is its place in the routine.
enum class StretchPhase
{
    tiltLeft = 0,
    tiltRight = 1,
    rollUp = 2,
    chinTuck = 3
};

inline constexpr std::array<StretchPhase, 4> kAllStretchPhases{StretchPhase::tiltLeft, StretchPhase::tiltRight,
                                                               StretchPhase::rollUp, StretchPhase::chinTuck};

inline int rawValue(StretchPhase phase)
{
    return int(phase);
}
// No phase for a raw value outside 0 to 3.
std::optional<StretchPhase> stretchPhaseFromRawValue(int raw);

struct StretchPose
{
    double headTilt = 0;
    double armLRot = 0;
    double armRRot = 0;
};

// Every move lasts six seconds.
inline constexpr int durationSeconds(StretchPhase)
{
    return 6;
}
// Degrees, in the rig's rotation convention.
StretchPose pose(StretchPhase phase);
// English for `en`, Indonesian otherwise.
QString title(StretchPhase phase, AppLanguage language);
QString instruction(StretchPhase phase, const QString& petName, AppLanguage language);

// The 24-second guided routine: four moves of six seconds on a one-second tick, the pose the pet shows
// for each, a pop on every move change, and at the end the tracker's reward, a cheer and the praise.
// Main thread only. Published fields announce every assignment (core/util/Observable.h).
class StretchEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickMs = 1000;
    static constexpr qint64 rewardXP = 15;
    static constexpr qint64 rewardCoins = 10;

    // Every collaborator must outlive the coach. Creating it schedules nothing.
    StretchEngine(Timers& timers, SoundFXManager& sound, WellnessTracker& wellness, MovementEngine& movement,
                  ParticleManager& particles, DialogueEngine& dialogue, const LocalizationManager& localization,
                  QObject* parent = nullptr);
    ~StretchEngine() override;

    // Starts from the first move; a running routine is dropped first, without reward.
    void startSession();
    // Ends the routine without reward and clears the pose.
    void cancelSession();
    // Moves on to the next move at once, or completes the routine from the last one. Does nothing while
    // no routine runs.
    void advanceNextPhase();

    // The running move; the first one when the index is out of range.
    StretchPhase currentPhase() const;

    // --- published fields ---
    bool isActive() const { return m_isActive; }
    int currentPhaseIndex() const { return m_currentPhaseIndex; }
    int secondsRemainingInPhase() const { return m_secondsRemainingInPhase; }
    int totalSecondsRemaining() const { return m_totalSecondsRemaining; }
    double targetHeadTilt() const { return m_targetHeadTilt; }
    double targetArmLRot() const { return m_targetArmLRot; }
    double targetArmRRot() const { return m_targetArmRRot; }

Q_SIGNALS:
    void changed();

    void isActiveChanged(bool value);

private:
    void tick();
    void completeSession();
    // Stops the timer, ends the routine and zeroes the targets.
    void endSession();
    void applyKinematics(StretchPhase phase);

    void setIsActive(bool value);
    void setCurrentPhaseIndex(int value);
    void setSecondsRemainingInPhase(int value);
    void setTotalSecondsRemaining(int value);
    void setTargetHeadTilt(double value);
    void setTargetArmLRot(double value);
    void setTargetArmRRot(double value);

    SoundFXManager& m_sound;
    WellnessTracker& m_wellness;
    MovementEngine& m_movement;
    ParticleManager& m_particles;
    DialogueEngine& m_dialogue;
    const LocalizationManager& m_localization;
    std::unique_ptr<Timer> m_timer;

    bool m_isActive = false;
    int m_currentPhaseIndex = 0;
    int m_secondsRemainingInPhase = 6;
    int m_totalSecondsRemaining = 24;
    double m_targetHeadTilt = 0;
    double m_targetArmLRot = 0;
    double m_targetArmRRot = 0;
};
