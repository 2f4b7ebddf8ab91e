#pragma once

#include "core/models/SoundEffect.h"

class SoundFXProviding;

// Every sound the pet makes goes through here and on to the provider. Main thread only.
class SoundFXManager
{
public:
    explicit SoundFXManager(SoundFXProviding& provider);

    void playPop() { play(SoundEffect::pop); }
    void playPurr() { play(SoundEffect::purr); }

private:
    void play(SoundEffect effect);

    SoundFXProviding& m_provider;
};
