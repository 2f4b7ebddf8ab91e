#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// The app's settings store (~/.config/Nookling/Nookling.conf). Main thread only.
namespace UserDefaults {
QSettings& settings();
// Forgets the open store so the next call re-reads the file (tests that change HOME).
void reset();

// Where the settings file is.
QString filePath();
// Why the settings file was not read, when something is there that could not be read whole (not a regular
// file, no permission, larger than maxFileBytes). The store then keeps its values in memory only: it never
// reads or writes that file in this run.
std::optional<QString> readProblem();
// Writes pending changes now; false when they could not be written (they stay pending for the next try).
bool sync();

inline constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
} // namespace UserDefaults
