#include "SoftShadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Three box passes each way come close to a Gaussian whose spread is half the radius.
int blurBox(double radius, double devicePixelRatio)
{
    return std::max(1, int(std::lround(radius * devicePixelRatio / 2.0)));
}

// One pass of a box blur of half-width `r` along rows (or columns) of an 8-bit alpha image.
void boxBlur(QImage& image, int r, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<int> line(static_cast<std::size_t>(length));
    for (int i = 0; i < lines; ++i) {
        auto at = [&](int j) -> uchar& { return horizontal ? image.scanLine(i)[j] : image.scanLine(j)[i]; };
        for (int j = 0; j < length; ++j)
            line[std::size_t(j)] = at(j);
        int sum = 0;
        for (int j = -r; j <= r; ++j)
            sum += line[std::size_t(std::clamp(j, 0, length - 1))];
        for (int j = 0; j < length; ++j) {
            at(j) = uchar(sum / (2 * r + 1));
            sum += line[std::size_t(std::min(j + r + 1, length - 1))] - line[std::size_t(std::max(j - r, 0))];
        }
    }
}

// How one direction of a shadow is cut. Along a straight edge every column (row) of the blurred picture is
// the same, so a shape narrower by whole device pixels gives the same picture without some of them: the
// picture is made for `extent` and its column `zone` is drawn `extra` more times.
struct Cut
{
    double extent = 0; // logical extent of the shape in the cached picture
    int zone = 0;      // device pixels from the picture's edge to the column that repeats
    int extra = 0;     // device pixels that column is stretched by
};

Cut cutOf(double extent, double cornerRadius, double radius, double devicePixelRatio)
{
    // Past the corner's curve and the blur's reach, with a pixel or two for antialiasing and rounding.
    const int zone =
        int(std::ceil((cornerRadius + radius) * devicePixelRatio)) + 3 * blurBox(radius, devicePixelRatio) + 2;
    // Only a whole number of logical pixels that is also whole device pixels keeps the sub-pixel phase.
    int period = 0;
    for (int q = 1; q <= 8 && period == 0; ++q)
        if (std::abs(q * devicePixelRatio - std::round(q * devicePixelRatio)) < 1e-9)
            period = q;
    // The smallest shape whose picture still holds both corner zones and a column between them.
    const double least = std::ceil((2 * zone + 1) / devicePixelRatio - 2 * radius) + 1;
    if (period == 0 || extent < least + period)
        return {extent, zone, 0};
    const double removed = period * std::floor((extent - least) / period);
    return {extent - removed, zone, int(std::lround(removed * devicePixelRatio))};
}

// Source and target spans of one direction, in device pixels.
struct Span
{
    int from = 0;
    int length = 0;
    int to = 0;
    int drawn = 0;
};

// One span, or three when a column is stretched; painting allocates nothing.
struct Spans
{
    std::array<Span, 3> spans;
    std::size_t count = 0;

    const Span* begin() const { return spans.data(); }
    const Span* end() const { return spans.data() + count; }
};

Spans spansOf(const Cut& cut, int pictureLength)
{
    if (cut.extra == 0)
        return {{{{0, pictureLength, 0, pictureLength}}}, 1};
    const int rest = pictureLength - cut.zone - 1;
    return {{{{0, cut.zone, 0, cut.zone},
              {cut.zone, 1, cut.zone, 1 + cut.extra},
              {cut.zone + 1, rest, cut.zone + 1 + cut.extra, rest}}},
            3};
}

} // namespace

namespace SoftShadowParts {

QImage wholePicture(QSizeF size, double cornerRadius, double radius, const QColor& color, double devicePixelRatio)
{
    const QSizeF full(size.width() + 2 * radius, size.height() + 2 * radius);
    QImage mask((full * devicePixelRatio).toSize(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(devicePixelRatio, devicePixelRatio);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(radius, radius), size), cornerRadius, cornerRadius);
    }
    const int box = blurBox(radius, devicePixelRatio);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, box, true);
        boxBlur(mask, box, false);
    }
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), color);
    }
    tinted.setDevicePixelRatio(devicePixelRatio);
    return tinted;
}

} // namespace SoftShadowParts

namespace {

// The cached picture of a shape already cut to its kept size.
QPixmap cutPicture(QSizeF shape, double cornerRadius, double radius, const QColor& color, double devicePixelRatio)
{
    const QString key = QStringLiteral("nook-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap =
            QPixmap::fromImage(SoftShadowParts::wholePicture(shape, cornerRadius, radius, color, devicePixelRatio));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace

namespace SoftShadowParts {

QPixmap slicedPicture(QSizeF size, double cornerRadius, double radius, const QColor& color, double devicePixelRatio)
{
    return cutPicture(QSizeF(cutOf(size.width(), cornerRadius, radius, devicePixelRatio).extent,
                             cutOf(size.height(), cornerRadius, radius, devicePixelRatio).extent),
                      cornerRadius, radius, color, devicePixelRatio);
}

} // namespace SoftShadowParts

void paintSoftShadow(QPainter& painter, const QRectF& element, double cornerRadius, double radius, const QColor& color,
                     QPointF offset)
{
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Cut across = cutOf(element.width(), cornerRadius, radius, dpr);
    const Cut down = cutOf(element.height(), cornerRadius, radius, dpr);
    const QPixmap picture = cutPicture(QSizeF(across.extent, down.extent), cornerRadius, radius, color, dpr);
    const QPointF origin = element.topLeft() - QPointF(radius, radius) + offset;
    if (across.extra == 0 && down.extra == 0) {
        painter.drawPixmap(origin, picture);
        return;
    }
    // The corners as they are; the edges and the middle stretched from one column or row, never smoothed.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Span& x : spansOf(across, picture.width())) {
        for (const Span& y : spansOf(down, picture.height())) {
            const QRectF target(origin + QPointF(x.to, y.to) / dpr, QSizeF(x.drawn, y.drawn) / dpr);
            painter.drawPixmap(target, picture, QRectF(x.from, y.from, x.length, y.length));
        }
    }
    painter.restore();
}
