#pragma once

#include "platform/SoundFXProviding.h"

#include <ostream>
#include <vector>

inline void PrintTo(SoundEffect effect, std::ostream* os)
{
    *os << rawValue(effect).toStdString();
}

// Records every effect it is asked to play, oldest first, and the latest volume as given.
class FakeSoundFX final : public SoundFXProviding
{
public:
    std::vector<SoundEffect> playedEffects;
    float lastVolume = 1.0f;

    void playSound(SoundEffect effect, float volume) override
    {
        playedEffects.push_back(effect);
        lastVolume = volume;
    }
    // Forgets the effects; the volume stays.
    void reset() { playedEffects = {}; }
};
