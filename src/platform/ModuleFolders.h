#pragma once

#include <QStringList>

// Where the modules loaded on first use are looked for: next to the executable (the build tree), then
// ../lib/nookling beside its folder (an installation). Needs the application object.
QStringList nookModuleFolders();
