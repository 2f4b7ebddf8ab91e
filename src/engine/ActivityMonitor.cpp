#include "ActivityMonitor.h"

ActivityMonitor& ActivityMonitor::shared()
{
    static auto* instance = new ActivityMonitor;
    return *instance;
}
