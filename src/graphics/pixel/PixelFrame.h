#pragma once

#include "graphics/pixel/PixelColor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Character to colour; each key is one character.
using PixelPalette = QHash<QString, PixelColor>;
// One row of cells, left to right; an absent colour is a transparent cell.
using PixelRow = QList<std::optional<PixelColor>>;

// A pixel-art picture: rows of optional colours, row 0 at the top. Immutable value.
class PixelFrame
{
public:
    PixelFrame() = default;
    PixelFrame(qint64 width, qint64 height, QList<PixelRow> pixels);
    // Builds a frame from text rows, one character per cell: "." and " " are transparent, so is any character
    // the palette lacks. `width` is the first row's length; rows keep their own lengths (no padding or cutting).
    PixelFrame(const QStringList& rows, const PixelPalette& palette);

    qint64 width() const { return m_width; }
    qint64 height() const { return m_height; }
    const QList<PixelRow>& pixels() const { return m_pixels; }

    friend bool operator==(const PixelFrame&, const PixelFrame&) = default;

private:
    qint64 m_width = 0;
    qint64 m_height = 0;
    QList<PixelRow> m_pixels;
};
