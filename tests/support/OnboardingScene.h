#pragma once

#include "core/localization/LocalizationManager.h"
#include "support/PetScene.h"
#include "ui/onboarding/OnboardingView.h"

// What the onboarding screen reads, over the pet window's fakes, in English.
struct OnboardingScene
{
    explicit OnboardingScene(const QStringList& rigRoots = {}) : pets(rigRoots)
    {
        localization.setCurrentLanguage(AppLanguage::en);
    }

    OnboardingSources sources() { return {pets.puppetSources(), localization, random}; }

    PetScene pets;
    LocalizationManager& localization = LocalizationManager::shared();
    ScriptedRandom random;
};
