/*
 * Creates one process-wide timer on the first call.
 */
#include "PomodoroManager.h"

PomodoroManager& PomodoroManager::shared()
{
    static auto* instance = new PomodoroManager;
    return *instance;
}
