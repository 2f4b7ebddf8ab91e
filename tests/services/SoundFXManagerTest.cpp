#include "services/SoundFXManager.h"

#include "support/FakeSoundFX.h"

#include <gtest/gtest.h>

TEST(SoundFXManager, EachConvenienceHandsItsEffectToTheProvider)
{
    FakeSoundFX sounds;
    SoundFXManager manager(sounds);
    manager.playPurr();
    manager.playPop();
    manager.playPop();
    EXPECT_EQ(sounds.playedEffects, (std::vector{SoundEffect::purr, SoundEffect::pop, SoundEffect::pop}));
}
