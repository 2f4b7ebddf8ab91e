#pragma once

#include <QByteArray>
#include <QString>

// What reading a stored file found.
struct StoredFileRead
{
    enum class Outcome
    {
        absent,     // nothing at the path
        read,       // `bytes` holds the whole file
        unreadable, // something is there but could not be read; `problem` says why
    };
    Outcome outcome = Outcome::absent;
    QByteArray bytes;
    QString problem;
};

// Reads the file at `path` (links followed) whole. Only a regular file of at most `maxBytes` is read, and
// nothing blocks: a FIFO, a device or a larger file is unreadable, as is one the user may not read.
StoredFileRead readStoredFile(const QString& path, qint64 maxBytes);
