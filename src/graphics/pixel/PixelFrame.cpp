/*
 * Turns text pictures into PixelFrame grids. Each row is split into characters: one QChar at a
 * time when it is pure ASCII, by grapheme boundaries otherwise. Each character is then mapped
 * through the palette to a colour or to a transparent cell.
 */
#include "PixelFrame.h"

#include <QTextBoundaryFinder>

#include <array>

namespace {

// True only when every UTF-16 unit is below 0x80; an empty view counts as ASCII.
bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Splits text into user-perceived characters.
QList<QStringView> graphemes(QStringView text)
{
    QList<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary returns -1 past the end. Each boundary closes the span since the previous
    // one, so a letter plus a combining accent becomes one view.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

qint64 characterCount(const QString& text)
{
    return isAscii(text) ? text.size() : graphemes(text).size();
}

} // namespace

PixelFrame::PixelFrame(qint64 width, qint64 height, QList<PixelRow> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels))
{}

PixelFrame::PixelFrame(const QStringList& rows, const PixelPalette& palette)
    : m_width(rows.isEmpty() ? 0 : characterCount(rows.first())), m_height(rows.size())
{
    // Rows are nearly always ASCII: look those characters up in a table instead of hashing each cell.
    std::array<const PixelColor*, 128> ascii{};
    // Only one-character ASCII keys go into the table. The pointers refer into palette, which
    // outlives the constructor's use of them.
    for (auto it = palette.cbegin(); it != palette.cend(); ++it) {
        if (it.key().size() == 1 && it.key().front().unicode() < 0x80)
            ascii[it.key().front().unicode()] = &it.value();
    }
    auto cell = [&](QStringView character) -> std::optional<PixelColor> {
        // Tested before any lookup, so these stay transparent even if the palette maps them.
        if (character == u"." || character == u" ")
            return std::nullopt;
        if (character.size() == 1 && character.front().unicode() < 0x80) {
            if (const PixelColor* color = ascii[character.front().unicode()])
                return *color;
            return std::nullopt;
        }
        // Characters beyond ASCII, such as a surrogate-pair emoji, fall back to a hash lookup on
        // the whole grapheme.
        const auto it = palette.constFind(character.toString());
        return it == palette.cend() ? std::nullopt : std::optional<PixelColor>(*it);
    };

    m_pixels.reserve(rows.size());
    for (const QString& row : rows) {
        PixelRow cells;
        if (isAscii(row)) {
            cells.reserve(row.size());
            for (qsizetype i = 0; i < row.size(); ++i)
                cells.append(cell(QStringView(row).mid(i, 1)));
        } else {
            for (QStringView character : graphemes(row))
                cells.append(cell(character));
        }
        m_pixels.append(std::move(cells));
    }
}
