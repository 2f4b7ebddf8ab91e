#include "HotkeyManager.h"

HotkeyManager& HotkeyManager::shared()
{
    static auto* instance = new HotkeyManager;
    return *instance;
}
