#include "MovementEngine.h"

MovementEngine& MovementEngine::shared()
{
    static auto* instance = new MovementEngine;
    return *instance;
}
