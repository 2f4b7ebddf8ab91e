#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where calendar files are looked for.
struct IcsSourceFolders
{
    // Every *.ics below it, linked folders included.
    QString calendarsDir;
    // Folders holding one folder per calendar, each with its *.ics files (Evolution's local calendars and
    // task lists).
    QStringList collectionDirs;

    // ~/.local/share/Nookling/calendars and ~/.local/share/evolution/{calendar,tasks}, under the user's data
    // folder.
    static IcsSourceFolders standard();
};

// The calendar files found, and every folder looked into (for watching).
struct IcsScan
{
    QStringList files;
    QStringList folders;
};

// Lists the calendar files: those of `calendarsDir` sorted by path, then the collections' sorted by path.
// Linked folders are followed once each; at most `maxFiles` files are listed.
IcsScan scanIcsFiles(const IcsSourceFolders& folders, qsizetype maxFiles = 20'000);

// The bytes of `path` when it is a regular file of at most `maxBytes`; never blocks on a FIFO or a device.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);
