/*
 * Checks, for every SoundEffect, that kAllSoundEffects lists it in the order of the table, that
 * its raw string round-trips through rawValue and soundEffectFromRawValue, and that
 * systemSoundName gives the expected sound. A second test shows that lookup from a raw string
 * accepts exact matches only.
 */
#include "core/models/SoundEffect.h"

#include <gtest/gtest.h>

TEST(SoundEffect, RawValuesAndNamedSoundsInDeclarationOrder)
{
    const struct
    {
        SoundEffect effect;
        const char* raw;
        const char* sound;
    } cases[] = {
        {SoundEffect::pop, "pop", "Pop"},
        {SoundEffect::dialogue, "dialogue", "Glass"},
        {SoundEffect::pomodoroComplete, "pomodoroComplete", "Hero"},
        {SoundEffect::meetingAlert, "meetingAlert", "Ping"},
        {SoundEffect::coin, "coin", "Purr"},
        {SoundEffect::cheer, "cheer", "Hero"},
        {SoundEffect::breatheIn, "breatheIn", "Tink"},
        {SoundEffect::breatheOut, "breatheOut", "Blow"},
        {SoundEffect::purr, "purr", "Purr"},
    };
    // Fatal and checked first, so kAllSoundEffects[i] below cannot be read past its end when an
    // effect is added to only one of the two lists.
    ASSERT_EQ(std::size(cases), kAllSoundEffects.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(kAllSoundEffects[i], c.effect) << c.raw;
        EXPECT_EQ(rawValue(c.effect), QString::fromLatin1(c.raw));
        EXPECT_EQ(soundEffectFromRawValue(QString::fromLatin1(c.raw)), c.effect) << c.raw;
        // Two effects share a sound (Hero, Purr), so the sound mapping is checked only from effect
        // to name.
        EXPECT_EQ(systemSoundName(c.effect), QString::fromLatin1(c.sound)) << c.raw;
    }
}

TEST(SoundEffect, OnlyExactRawValuesMakeAnEffect)
{
    // Covers a sound name, a capitalised and an upper-case raw value, a trailing space, a
    // lower-cased raw value and an empty string; each must give nullopt.
    for (const char* raw : {"Pop", "POP", "pop ", "Purr", "", "breathein"})
        EXPECT_EQ(soundEffectFromRawValue(QString::fromLatin1(raw)), std::nullopt) << raw;
}
