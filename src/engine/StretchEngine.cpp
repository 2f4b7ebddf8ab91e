#include "StretchEngine.h"

StretchEngine& StretchEngine::shared()
{
    static auto* instance = new StretchEngine;
    return *instance;
}
