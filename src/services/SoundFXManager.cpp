#include "SoundFXManager.h"

#include "core/models/PetState.h"
#include "platform/SoundFXProviding.h"

SoundFXManager::SoundFXManager(SoundFXProviding& provider, const PetState& pet) : m_provider(&provider), m_pet(pet) {}

void SoundFXManager::play(SoundEffect effect)
{
    if (m_isMutedOverride || !m_pet.isSoundEnabled())
        return;
    // The provider clamps where it plays; the volume is handed on as the pet state holds it.
    m_provider->playSound(effect, m_pet.soundVolume());
}
