#include "MusicMonitor.h"

MusicMonitor& MusicMonitor::shared()
{
    static auto* instance = new MusicMonitor;
    return *instance;
}
