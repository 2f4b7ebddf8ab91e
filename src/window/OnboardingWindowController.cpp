#include "OnboardingWindowController.h"

#include "core/models/PetState.h"


// Stand-in until the adoption screen exists: a first run shows the fresh pet at once, without adopting
// it, so the stored state stays a fresh pet until the real screen is there.
void OnboardingWindowController::showOnboarding(std::function<void()> onFinished)
{
    if (!m_state)
        return;
    if (onFinished)
        onFinished();
}
