/*
 * Checks that SoundFXManager turns each convenience call into one SoundEffect for the provider,
 * played at the pet's volume. Requests are dropped before the provider whenever the pet's sound is
 * off or the muted override is on. setProvider redirects later requests only.
 */
#include "services/SoundFXManager.h"

#include "core/models/PetState.h"
#include "support/FakeSoundFX.h"

#include <gtest/gtest.h>

namespace {

class SoundFXManagerTest : public ::testing::Test
{
protected:
    PetState pet;
    FakeSoundFX sounds;
    // Declared after pet and sounds, so both exist when the manager is built and outlive it.
    SoundFXManager manager{sounds, pet};
};

} // namespace

TEST_F(SoundFXManagerTest, EachConvenienceHandsItsEffectToTheProvider)
{
    manager.playPop();
    manager.playDialogueChime();
    manager.playPomodoroChime();
    manager.playMeetingAlert();
    manager.playCoinReward();
    manager.playBreathingCue(true);
    manager.playBreathingCue(false);
    manager.playPurr();
    manager.playCheer();
    EXPECT_EQ(sounds.playedEffects, (std::vector{SoundEffect::pop, SoundEffect::dialogue, SoundEffect::pomodoroComplete,
                                                 SoundEffect::meetingAlert, SoundEffect::coin, SoundEffect::breatheIn,
                                                 SoundEffect::breatheOut, SoundEffect::purr, SoundEffect::cheer}));
    // Reaches the provider as the pet's volume without any setting being changed.
    EXPECT_FLOAT_EQ(sounds.lastVolume, 0.8f);
}

TEST_F(SoundFXManagerTest, TheSoundSwitchAndTheOverrideDropEveryRequestBeforeTheProvider)
{
    pet.setIsSoundEnabled(false);
    manager.playPop();
    manager.playCheer();
    EXPECT_TRUE(sounds.playedEffects.empty());

    pet.setIsSoundEnabled(true);
    manager.setIsMutedOverride(true);
    manager.playPurr();
    EXPECT_TRUE(sounds.playedEffects.empty());

    manager.setIsMutedOverride(false);
    manager.playPurr();
    EXPECT_EQ(sounds.playedEffects, std::vector{SoundEffect::purr});
}

TEST_F(SoundFXManagerTest, ThePetsVolumeReachesTheProviderUnclamped)
{
    // Values outside 0 to 1 are passed on unchanged.
    for (float volume : {1.7f, -0.2f, 0.35f}) {
        pet.setSoundVolume(volume);
        manager.playPop();
        EXPECT_FLOAT_EQ(sounds.lastVolume, volume);
    }
}

// Effects played before the switch stay with the first provider.
TEST_F(SoundFXManagerTest, ANewProviderTakesOverFromTheNextRequest)
{
    FakeSoundFX other;
    manager.playPop();
    manager.setProvider(other);
    manager.playCheer();
    EXPECT_EQ(sounds.playedEffects, std::vector{SoundEffect::pop});
    EXPECT_EQ(other.playedEffects, std::vector{SoundEffect::cheer});
}
