#include "OnboardingWindowController.h"

OnboardingWindowController& OnboardingWindowController::shared()
{
    static auto* instance = new OnboardingWindowController;
    return *instance;
}

void OnboardingWindowController::showOnboarding(std::function<void()> onFinished)
{
    if (!m_state)
        return;
    m_onFinished = std::move(onFinished);
}
