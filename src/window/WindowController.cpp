#include "WindowController.h"

#include "core/models/PetState.h"

WindowController& WindowController::shared()
{
    static auto* instance = new WindowController;
    return *instance;
}

void WindowController::setup(PetState& state)
{
    m_state = &state;
    PetState::setCurrent(&state);
}

void WindowController::showPet()
{
}
