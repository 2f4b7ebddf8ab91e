#include "DecodedCanvas.h"

#include <QFile>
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

// The logical screen, and the first frame's reach when it goes further (a screen of 0 takes the frame's).
std::optional<QSize> gifCanvas(QIODevice& device)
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
            const QByteArray frame = device.read(8);
            if (frame.size() < 8)
                return std::nullopt;
            return largest(screen, QSize(littleWord(frame, 0) + littleWord(frame, 4),
                                         littleWord(frame, 2) + littleWord(frame, 6)));
        }
        // An extension before the frame: its label, then data blocks up to an empty one. Anything else (the
        // trailer, or bytes that are no block) ends the file without an image.
        if (introducer != '!' || !skip(device, 1))
            return std::nullopt;
        for (;;) {
            char length = 0;
            if (!device.getChar(&length))
                return std::nullopt;
            if (length == 0)
                break;
            if (!skip(device, quint8(length)))
                return std::nullopt;
        }
    }
}

// The first icon of the directory, which is the one decoded: a PNG's header size, or a bitmap's (whose
// height counts its mask too), and at least the directory's size.
std::optional<QSize> iconCanvas(QIODevice& device)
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

std::optional<QSize> decodedCanvas(const QString& path, const QByteArray& format, QSize declared)
{
    const bool gif = format == "gif";
    if (!gif && format != "ico" && format != "cur")
        return declared;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    const std::optional<QSize> canvas = gif ? gifCanvas(file) : iconCanvas(file);
    if (!canvas)
        return std::nullopt;
    return declared.isValid() ? largest(*canvas, declared) : *canvas;
}
