#include "SoundFXManager.h"

#include "platform/SoundFXProviding.h"

SoundFXManager::SoundFXManager(SoundFXProviding& provider) : m_provider(provider) {}

void SoundFXManager::play(SoundEffect effect)
{
    // Neither the sound switch nor the volume of the pet state is read yet: everything plays at full volume.
    m_provider.playSound(effect, 1.0f);
}
