#pragma once

#include <QSettings>

// The app's settings store (~/.config/Nookling/Nookling.conf). Main thread only.
namespace UserDefaults {
QSettings& settings();
// Forgets the open store so the next call re-reads the file (tests that change HOME).
void reset();
} // namespace UserDefaults
