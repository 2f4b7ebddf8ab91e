#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// The app's settings store (~/.config/Nookling/Nookling.conf). Main thread only.
//
// One QSettings for the life of the process (collaborators keep a reference to it). It never writes on its
// own: its automatic writes are turned into sync(), which checks the file before every write.
namespace UserDefaults {
QSettings& settings();
// Tests only, to change HOME: writes what is pending, and the next call opens a new store. A store that
// could not write is kept, unwritten.
void reset();

// Where the app's settings file is.
QString filePath();

// The functions below act on the store they are given: the app's, or another QSettings, whose automatic
// writes go through sync() too from the first call on.

// The file `store` stands for: the app's settings file for the app's store, even one that could not read it.
QString filePath(const QSettings& store);
// Why the app's store did not read its file, when something is there that could not be read whole (not a
// regular file, no permission, larger than maxFileBytes). The store then keeps its values in memory only: it
// never reads or writes that file in this run. Nothing for any other store.
std::optional<QString> readProblem(const QSettings& store);
// Writes the store's pending changes now, unless the file has turned into something other than a regular
// file or its folder has no room for a whole new copy. Returns why the changes could not be written (they stay
// pending for the next try), or nothing when they were.
std::optional<QString> sync(QSettings& store);
// While held (holds nest), the store's automatic writes wait; the last release writes once when something
// changed and no sync() has written it since. Explicit sync() calls still write.
void holdWrites(QSettings& store);
void releaseWrites(QSettings& store);

inline constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
} // namespace UserDefaults
