#include "OnboardingWindowController.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"

OnboardingWindowController& OnboardingWindowController::shared()
{
    static auto* instance = new OnboardingWindowController;
    return *instance;
}

// Stand-in until the adoption screen exists: adopts the state's own species and name at once, as finishing
// the screen does, so a first run shows the pet.
void OnboardingWindowController::showOnboarding(std::function<void()> onFinished)
{
    if (!m_state)
        return;
    m_state->adopt(m_state->species(), m_state->name());
    m_state->setLanguage(LocalizationManager::shared().currentLanguage());
    StorageService::shared().save(*m_state);
    if (onFinished)
        onFinished();
}
