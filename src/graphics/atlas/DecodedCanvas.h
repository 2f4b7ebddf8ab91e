#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

struct DecodedCanvas
{
    QSize size;
    // The file's bytes that hold pixels of it: a GIF's first frame's data (the rest of its screen is
    // background, and comments hold nothing), else the whole file.
    qint64 pixelBytes = 0;
};

// The picture a decoder allocates for the first image of a file, read from the file's own structure before
// anything is decoded. QImageReader reports the first frame or directory entry, which for some formats is
// not what is decoded: a GIF's frames are drawn onto its logical screen, and an icon decodes to the size of
// the picture it holds, not the size its directory gives. Never smaller than `declared` (QImageReader's
// size); nothing when the structure holds no image to decode. `format` is QImageReader's name for the
// file's format (the file is opened only for the formats where the two sizes can differ).
std::optional<DecodedCanvas> decodedCanvas(const QString& path, const QByteArray& format, QSize declared);
