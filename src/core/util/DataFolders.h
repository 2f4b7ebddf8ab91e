#pragma once

#include <QString>
#include <QStringList>

// Where Nookling's own data (the rigs, sounds, icons and atlases) may be, in the order to look:
//  1. beside the executable, <prefix>/share/nookling for <prefix>/bin/nookling, wherever it was installed;
//  2. "nookling" in each XDG data folder (XDG_DATA_HOME, then XDG_DATA_DIRS);
//  3. the folder of the prefix it was built for.
// A build tree holds the checkout's "assets" as <build>/share/nookling, so its programs find them by (1).
// Each with `sub` ("puppet", "sounds", ...) appended; no folder twice.
namespace DataFolders {

QStringList candidates(const QString& sub);

// The folders (1-3), without `sub`.
QStringList installedRoots();

} // namespace DataFolders
