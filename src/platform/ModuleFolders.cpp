/*
 * Gives the module search folders, derived from the executable's folder.
 */
#include "ModuleFolders.h"

#include <QCoreApplication>
#include <QDir>

QStringList nookModuleFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    // cleanPath folds the "..": /usr/bin gives /usr/lib/nookling.
    return {bin, QDir::cleanPath(bin + QStringLiteral("/../lib/nookling"))};
}
