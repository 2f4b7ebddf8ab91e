#pragma once

#include <QObject>

#include <functional>

class PetState;

// The first-run adoption window. Stand-in until onboarding is built: finishing happens at once.
class OnboardingWindowController : public QObject
{
    Q_OBJECT
public:
    void setup(PetState& state) { m_state = &state; }
    void showOnboarding(std::function<void()> onFinished);

private:
    PetState* m_state = nullptr;
};
