#pragma once

#include "core/models/SoundEffect.h"

class PetState;
class SoundFXProviding;

// Every sound the pet makes goes through here: nothing plays while the pet's sound switch is off (or the
// override mutes), and everything else goes to the provider at the pet's volume, unclamped. Main thread only.
class SoundFXManager
{
public:
    // Both must outlive the manager.
    SoundFXManager(SoundFXProviding& provider, const PetState& pet);

    void setProvider(SoundFXProviding& provider) { m_provider = &provider; }

    bool isMutedOverride() const { return m_isMutedOverride; }
    void setIsMutedOverride(bool muted) { m_isMutedOverride = muted; }

    // The one gate every effect passes.
    void play(SoundEffect effect);

    void playPop() { play(SoundEffect::pop); }
    void playDialogueChime() { play(SoundEffect::dialogue); }
    void playPomodoroChime() { play(SoundEffect::pomodoroComplete); }
    void playMeetingAlert() { play(SoundEffect::meetingAlert); }
    void playCoinReward() { play(SoundEffect::coin); }
    void playBreathingCue(bool isInhale) { play(isInhale ? SoundEffect::breatheIn : SoundEffect::breatheOut); }
    void playPurr() { play(SoundEffect::purr); }
    void playCheer() { play(SoundEffect::cheer); }

private:
    SoundFXProviding* m_provider;
    const PetState& m_pet;
    bool m_isMutedOverride = false;
};
