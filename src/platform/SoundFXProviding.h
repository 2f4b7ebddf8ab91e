#pragma once

#include "core/models/SoundEffect.h"

// Plays sound effects. The volume runs from 0 (silent) to 1 (full) and arrives unclamped; the provider
// clamps it where it plays. Playing returns at once. Main thread only.
class SoundFXProviding
{
public:
    virtual ~SoundFXProviding() = default;

    virtual void playSound(SoundEffect effect, float volume) = 0;
};

// Where no sound can be played: every request is dropped.
class NoSoundFX final : public SoundFXProviding
{
public:
    void playSound(SoundEffect, float) override {}
};
