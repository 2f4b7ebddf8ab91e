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
    // Linked folders below the top level are followed only into this folder (the user's home when empty).
    QString home;
    // Evolution's descriptions of its calendars (<uid>.source): a calendar folder of a "calendar" or "tasks"
    // collection is read only while its description has it enabled (and every source above it) and selected.
    // None are consulted when empty.
    QString sourcesDir;

    // ~/.local/share/Nookling/calendars and ~/.local/share/evolution/{calendar,tasks}, under the user's data
    // folder, with ~/.config/evolution/sources.
    static IcsSourceFolders standard();
};

// The calendar files found, every folder looked into, and the folders worth watching: the sources' own
// entries and every folder that holds a calendar file.
struct IcsScan
{
    QStringList files;
    QStringList folders;
    QStringList watchFolders;
};

// Lists the calendar files: those of `calendarsDir` sorted by path, then the collections' sorted by path.
// Each folder is entered once (no loops). A linked folder at the top of a source is followed wherever it
// points; one further down only when it points into the user's home. At most `maxFiles` files and
// `maxFolders` folders are looked at.
IcsScan scanIcsFiles(const IcsSourceFolders& folders, qsizetype maxFiles = 20'000, qsizetype maxFolders = 2'000);

// The bytes of `path` when it is a regular file of at most `maxBytes`; never blocks on a FIFO or a device.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);
