#pragma once

#include <QString>
#include <QStringList>

// Where Nookling's own data (the rigs, sounds, icons and atlases) may be, in the order to look:
//  1. beside the executable, <prefix>/share/nookling for <prefix>/bin/nookling, wherever it was installed;
//  2. "nookling" in each XDG data folder (XDG_DATA_HOME, then XDG_DATA_DIRS);
//  3. the folder of the prefix it was built for;
//  4. the source tree's "assets", then the working folder's (a build run from the checkout).
// Each with `sub` ("puppet", "sounds", ...) appended; no folder twice.
namespace DataFolders {

QStringList candidates(const QString& sub);

// The installed folders (1-3) only, without `sub`.
QStringList installedRoots();

} // namespace DataFolders
