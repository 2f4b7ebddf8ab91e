#include "UserDefaults.h"

#include <memory>

namespace {
std::unique_ptr<QSettings> g_settings;
}

QSettings& UserDefaults::settings()
{
    if (!g_settings)
        g_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QStringLiteral("Nookling"), QStringLiteral("Nookling"));
    return *g_settings;
}

void UserDefaults::reset()
{
    g_settings.reset();
}
