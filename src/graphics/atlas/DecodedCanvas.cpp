#include "DecodedCanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

quint16 littleWord(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

int bounded(qint64 value)
{
    return int(std::min<qint64>(value, INT_MAX));
}

QSize largest(QSize a, QSize b)
{
    return {std::max(a.width(), b.width()), std::max(a.height(), b.height())};
}

bool skip(QIODevice& device, qint64 bytes)
{
    return device.seek(device.pos() + bytes) && device.pos() <= device.size();
}

// Skips data blocks up to the empty one that ends them; the bytes they hold. A file that ends first ends
// them there.
qint64 skipDataBlocks(QIODevice& device)
{
    qint64 bytes = 0;
    char length = 0;
    while (device.getChar(&length) && length != 0 && skip(device, quint8(length)))
        bytes += quint8(length);
    return bytes;
}

// The logical screen, and the first frame's reach when it goes further (a screen of 0 takes the frame's);
// only the first frame's data holds pixels of it, the rest of the screen is background.
std::optional<DecodedCanvas> gifCanvas(QIODevice& device)
{
    const QByteArray header = device.read(13);
    if (header.size() < 13 || !header.startsWith("GIF"))
        return std::nullopt;
    const QSize screen(littleWord(header, 6), littleWord(header, 8));
    const quint8 flags = quint8(header[10]);
    if ((flags & 0x80) && !skip(device, 3 << ((flags & 0x07) + 1)))
        return std::nullopt;
    for (;;) {
        char introducer = 0;
        if (!device.getChar(&introducer))
            return std::nullopt;
        if (introducer == ',') {
            const QByteArray frame = device.read(9);
            if (frame.size() < 9)
                return std::nullopt;
            const QSize reach(littleWord(frame, 0) + littleWord(frame, 4), littleWord(frame, 2) + littleWord(frame, 6));
            const quint8 frameFlags = quint8(frame[8]);
            // Its own colour table and the code size come before its data.
            if ((frameFlags & 0x80) && !skip(device, 3 << ((frameFlags & 0x07) + 1)))
                return std::nullopt;
            if (!skip(device, 1))
                return std::nullopt;
            return DecodedCanvas{largest(screen, reach), skipDataBlocks(device)};
        }
        // An extension before the frame (a comment, say): its label, then data blocks. Anything else (the
        // trailer, or bytes that are no block) ends the file without an image.
        if (introducer != '!' || !skip(device, 1))
            return std::nullopt;
        skipDataBlocks(device);
    }
}

// The first icon of the directory, which is the one decoded: a PNG's header size, or a bitmap's (whose
// height counts its mask too), and at least the directory's size.
std::optional<QSize> iconSize(QIODevice& device)
{
    const QByteArray directory = device.read(6 + 16);
    if (directory.size() < 22 || littleWord(directory, 4) == 0)
        return std::nullopt;
    const QSize listed(quint8(directory[6]) ? quint8(directory[6]) : 256,
                       quint8(directory[7]) ? quint8(directory[7]) : 256);
    if (!device.seek(qFromLittleEndian<quint32>(directory.constData() + 18)))
        return std::nullopt;
    const QByteArray image = device.read(24);
    if (image.startsWith("\x89PNG\r\n\x1a\n") && image.size() == 24) {
        const quint32 width = qFromBigEndian<quint32>(image.constData() + 16);
        const quint32 height = qFromBigEndian<quint32>(image.constData() + 20);
        return largest(listed, QSize(bounded(width), bounded(height)));
    }
    if (image.size() < 12)
        return std::nullopt;
    const qint64 width = std::abs(qint64(qFromLittleEndian<qint32>(image.constData() + 4)));
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(image.constData() + 8))) / 2;
    return largest(listed, QSize(bounded(width), bounded(height)));
}

} // namespace

std::optional<DecodedCanvas> decodedCanvas(const QString& path, const QByteArray& format, QSize declared)
{
    const bool gif = format == "gif";
    std::optional<DecodedCanvas> canvas;
    if (!gif && format != "ico" && format != "cur")
        return DecodedCanvas{declared, QFileInfo(path).size()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    if (gif)
        canvas = gifCanvas(file);
    else if (const std::optional<QSize> size = iconSize(file))
        canvas = DecodedCanvas{*size, file.size()};
    if (canvas && declared.isValid())
        canvas->size = largest(canvas->size, declared);
    return canvas;
}
