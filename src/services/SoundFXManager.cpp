#include "SoundFXManager.h"

SoundFXManager& SoundFXManager::shared()
{
    static auto* instance = new SoundFXManager;
    return *instance;
}
