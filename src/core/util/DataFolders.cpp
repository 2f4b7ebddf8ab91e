/*
 * Builds the ordered list of data roots, then appends a subfolder to each.
 */
#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace DataFolders {

QStringList installedRoots()
{
    QStringList roots;
    // Before the application object exists there is no executable path to go by.
    if (QCoreApplication::instance())
        roots << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/nookling"));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        roots << QDir::cleanPath(folder + QStringLiteral("/nookling"));
    // The install prefix fixed at build time comes last.
    roots << QDir::cleanPath(QStringLiteral(NOOK_INSTALL_DATADIR));
    // removeDuplicates keeps each folder's first occurrence, so earlier sources win, and cleanPath
    // above makes bin/../share/nookling compare equal to share/nookling.
    roots.removeDuplicates();
    return roots;
}

QStringList candidates(const QString& sub)
{
    QStringList folders;
    for (const QString& root : installedRoots())
        folders << root + u'/' + sub;
    // Kept in root order, first occurrence first.
    folders.removeDuplicates();
    return folders;
}

} // namespace DataFolders
