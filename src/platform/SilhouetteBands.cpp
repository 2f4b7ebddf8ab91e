/*
 * Turns a 1-bit silhouette into banded rectangles: each row is read into runs of set pixels, rows
 * whose runs equal the previous row's join the open band, and a band is scaled, rounded and offset
 * into rectangles when a differing row or the image's end closes it.
 */
#include "SilhouetteBands.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>; // [left, right) in silhouette pixels

void readRuns(const uchar* line, int width, Runs& runs)
{
    runs.clear();
    // Pixel x is bit x % 8 of byte x / 8, lowest bit first, as Format_MonoLSB stores it.
    auto isSet = [line](int x) { return (line[x >> 3] >> (x & 7)) & 1; };
    int x = 0;
    while (x < width) {
        // Whole empty bytes are skipped at once: most of a silhouette is empty.
        if ((x & 7) == 0 && line[x >> 3] == 0) {
            x += 8;
            continue;
        }
        if (!isSet(x)) {
            ++x;
            continue;
        }
        const int left = x;
        while (x < width && isSet(x))
            ++x;
        runs.emplace_back(left, x);
    }
}

} // namespace

QList<QRect> silhouetteBands(const QImage& silhouette, double scale, QPoint offset)
{
    QList<QRect> rects;
    if (silhouette.isNull())
        return rects;
    const QImage bits =
        silhouette.format() == QImage::Format_MonoLSB ? silhouette : silhouette.convertToFormat(QImage::Format_MonoLSB);
    // Both edges of every span go through the same rounding, so neighbouring rows and runs stay apart.
    auto edge = [scale](int v) { return int(std::lround(v * scale)); };

    Runs band;
    Runs row;
    int bandTop = 0;
    auto emitBand = [&](int bandBottom) {
        const int top = edge(bandTop);
        const int bottom = edge(bandBottom);
        // Rounding can collapse a band: at scale 0.4 rows 0..1 give edges 0 and 0, so nothing is
        // emitted.
        if (bottom <= top)
            return;
        for (const auto& [left, right] : band) {
            const int x0 = edge(left);
            const int x1 = edge(right);
            if (x1 > x0)
                rects.append(QRect(x0 + offset.x(), top + offset.y(), x1 - x0, bottom - top));
        }
    };
    for (int y = 0; y < bits.height(); ++y) {
        readRuns(bits.constScanLine(y), bits.width(), row);
        // Equal runs extend the open band; row 0 always opens one.
        if (y > 0 && row == band)
            continue;
        if (y > 0)
            emitBand(y);
        std::swap(band, row);
        bandTop = y;
    }
    // Closes the last band, which no differing row ended.
    emitBand(bits.height());
    return rects;
}
