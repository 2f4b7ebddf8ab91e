#include "GlassStyles.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using ThemeTokens::withOpacity;

GlassLayers glassLayers(double cornerRadius, bool isHighlighted, GlassMaterial material, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    GlassLayers l;
    l.cornerRadius = cornerRadius;
    l.tint = isHighlighted ? withOpacity(ThemeTokens::accent(), dark ? 0.14 : 0.10)
                           : withOpacity(Qt::white, dark ? 0.03 : 0.35);
    l.base = withOpacity(ThemeTokens::window(scheme), materialOpacity(material));
    l.rim = ThemeTokens::specularStops(scheme, isHighlighted);
    l.rimWidth = 1;
    l.shadowColor = withOpacity(Qt::black, dark ? 0.28 : 0.10);
    l.shadowRadius = isHighlighted ? 8 : 4;
    l.shadowOffset = QPointF(0, isHighlighted ? 4 : 2);
    return l;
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

} // namespace

double materialOpacity(GlassMaterial material)
{
    return material == GlassMaterial::thin ? 0.9 : 0.82;
}

GlassLayers GlassCard::layers(ColorScheme scheme) const
{
    return glassLayers(cornerRadius, isHighlighted, material, scheme);
}

GlassLayers TactileCard::layers(ColorScheme scheme) const
{
    return GlassCard{cornerRadius, isHighlighted, GlassMaterial::thin, true}.layers(scheme);
}

GlassLayers GlassBezel::layers() const
{
    GlassLayers l;
    l.cornerRadius = cornerRadius;
    l.base = ThemeTokens::screenBezel();
    l.rim = {{0, withOpacity(Qt::white, 0.24)}, {0.5, withOpacity(Qt::white, 0.08)}, {1, withOpacity(Qt::black, 0.4)}};
    l.rimWidth = 1.2;
    l.shadowColor = withOpacity(Qt::black, 0.35);
    l.shadowRadius = 8;
    l.shadowOffset = QPointF(0, 4);
    return l;
}

QPainterPath glassShape(const QRectF& rect, double cornerRadius)
{
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

void strokeInside(QPainter& painter, const QRectF& rect, double cornerRadius, const QBrush& brush, double width)
{
    const double half = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brush, width));
    const double r = std::max(0.0, cornerRadius - half);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), r, r);
    painter.restore();
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QBrush& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.restore();
}

void strokeCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush, double width)
{
    strokeInside(painter, rect, rect.height() / 2, brush, width);
}

QPixmap softShadow(QSizeF size, double cornerRadius, double radius, const QColor& color, double devicePixelRatio)
{
    const QString key = QStringLiteral("nook-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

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
    // Three box passes each way come close to a Gaussian whose spread is half the radius.
    const int box = std::max(1, int(std::lround(radius * devicePixelRatio / 2.0)));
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
    pixmap = QPixmap::fromImage(tinted);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void paintGlassBackground(QPainter& painter, const QRectF& rect, const GlassLayers& layers, bool opaque)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (layers.shadowColor.isValid() && layers.shadowColor.alpha() > 0 && layers.shadowRadius > 0) {
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap shadow =
            softShadow(rect.size(), layers.cornerRadius, layers.shadowRadius, layers.shadowColor, dpr);
        painter.drawPixmap(rect.topLeft() - QPointF(layers.shadowRadius, layers.shadowRadius) + layers.shadowOffset,
                           shadow);
    }
    const QPainterPath shape = glassShape(rect, layers.cornerRadius);
    if (opaque && layers.base.isValid()) {
        // The base over its own colour instead of the desktop; the tint shows as much as the base lets it.
        QColor base = layers.base;
        base.setAlpha(255);
        painter.fillPath(shape, base);
        if (layers.tint.isValid())
            painter.fillPath(shape, withOpacity(layers.tint, 1.0 - layers.base.alphaF()));
    } else {
        if (layers.tint.isValid())
            painter.fillPath(shape, layers.tint);
        if (layers.base.isValid())
            painter.fillPath(shape, layers.base);
    }
    painter.restore();
}

void paintGlassRim(QPainter& painter, const QRectF& rect, const GlassLayers& layers)
{
    if (layers.rim.isEmpty() || layers.rimWidth <= 0)
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(layers.rim);
    strokeInside(painter, rect, layers.cornerRadius, gradient, layers.rimWidth);
}
