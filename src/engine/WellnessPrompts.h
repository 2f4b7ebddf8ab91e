#pragma once

#include <QObject>

#include <memory>

class DialogueEngine;
class LocalizationManager;
class MovementEngine;
class ParticleManager;
class PetState;
class SoundFXManager;
class StretchEngine;
class Timer;
class Timers;
class WellnessTracker;

// The speech bubble's wellness prompts (stand up, eye rest, posture, wrist relief, hydration, hungry pet)
// with their answers, and the hydration toast. Without `force` a prompt shows only when the dialogue
// engine's gate allows its category. Main thread only.
class WellnessPrompts : public QObject
{
    Q_OBJECT
public:
    static constexpr double postureTimeoutSeconds = 20;
    static constexpr double wristReliefTimeoutSeconds = 20;
    static constexpr double hydrationTimeoutSeconds = 25;
    static constexpr double petHungryTimeoutSeconds = 25;
    static constexpr int toastCupMs = 3500;
    // What a glass toasted pays.
    static constexpr qint64 toastRewardXP = 5;
    static constexpr qint64 toastRewardCoins = 3;
    static constexpr qint64 snoozeMinutes = 15;
    static constexpr qint64 hungryFeedPrice = 10;

    // Every collaborator must outlive the prompts; action handlers may outlive them and then only do the
    // part that does not need the dialogue engine.
    WellnessPrompts(DialogueEngine& dialogue, WellnessTracker& wellness, PetState& pet, MovementEngine& movement,
                    ParticleManager& particles, SoundFXManager& sound, StretchEngine& stretch,
                    const LocalizationManager& localization, Timers& timers, QObject* parent = nullptr);
    ~WellnessPrompts() override;

    void triggerStandUpReminder(bool force = false);
    void triggerEyeRestReminder(bool force = false);
    void triggerPostureReminder(bool force = false);
    void triggerWristReliefReminder(bool force = false);
    void triggerHydrationReminder(bool force = false);
    void triggerPetHungry(bool force = false);
    // Records a glass with the cup raised for 3.5 s, a cheer and a praise line; no gate.
    void triggerHydrationToast();

private:
    DialogueEngine& m_dialogue;
    WellnessTracker& m_wellness;
    PetState& m_pet;
    MovementEngine& m_movement;
    ParticleManager& m_particles;
    SoundFXManager& m_sound;
    StretchEngine& m_stretch;
    const LocalizationManager& m_localization;
    // Lowers the cup; restarted by every toast, so only the latest one ends it.
    std::unique_ptr<Timer> m_toastEnd;
};
