#include "MenuBarController.h"

MenuBarController& MenuBarController::shared()
{
    static auto* instance = new MenuBarController;
    return *instance;
}
