#pragma once

#include <QString>

#include <array>
#include <optional>

// The sound effects the pet makes, in declaration order. Several effects share one named sound.
enum class SoundEffect
{
    pop,
    dialogue,
    pomodoroComplete,
    meetingAlert,
    coin,
    cheer,
    breatheIn,
    breatheOut,
    purr
};

inline constexpr std::array<SoundEffect, 9> kAllSoundEffects{
    SoundEffect::pop,          SoundEffect::dialogue,   SoundEffect::pomodoroComplete,
    SoundEffect::meetingAlert, SoundEffect::coin,       SoundEffect::cheer,
    SoundEffect::breatheIn,    SoundEffect::breatheOut, SoundEffect::purr};

QString rawValue(SoundEffect effect);
// Exact, case-sensitive match of the raw value.
std::optional<SoundEffect> soundEffectFromRawValue(const QString& raw);
// The named sound that plays the effect: one of "Pop", "Glass", "Hero", "Ping", "Purr", "Tink", "Blow".
QString systemSoundName(SoundEffect effect);
