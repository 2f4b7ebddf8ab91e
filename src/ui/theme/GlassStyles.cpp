/*
 * Derives the layer recipe of each glass surface and paints it. The card types turn their fields
 * and the colour scheme into a GlassLayers value. paintGlassBackground draws the shadow, tint and
 * base before the caller's content, and paintGlassRim strokes the gradient rim after it, so the
 * two calls bracket the content in that order. Every painting function saves and restores the
 * painter state.
 */
#include "GlassStyles.h"

#include <algorithm>

#include <QPainter>

#include "ui/theme/SoftShadow.h"

namespace {

using ThemeTokens::withOpacity;

GlassLayers glassLayers(double cornerRadius, bool isHighlighted, GlassMaterial material, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    GlassLayers l;
    l.cornerRadius = cornerRadius;
    // Highlighting swaps the faint white wash for a faint accent. The dark scheme makes the accent
    // stronger but the white much weaker.
    l.tint = isHighlighted ? withOpacity(ThemeTokens::accent(), dark ? 0.14 : 0.10)
                           : withOpacity(Qt::white, dark ? 0.03 : 0.35);
    // The base is the scheme's window colour at the material's opacity: 0.9 for thin, 0.82 for
    // ultra-thin.
    l.base = withOpacity(ThemeTokens::window(scheme), materialOpacity(material));
    l.rim = ThemeTokens::specularStops(scheme, isHighlighted);
    l.rimWidth = 1;
    l.shadowColor = withOpacity(Qt::black, dark ? 0.28 : 0.10);
    // Highlighted cards cast a larger, lower shadow: radius 8 and offset 4 instead of 4 and 2.
    l.shadowRadius = isHighlighted ? 8 : 4;
    l.shadowOffset = QPointF(0, isHighlighted ? 4 : 2);
    return l;
}

} // namespace

double materialOpacity(GlassMaterial material)
{
    // Any material other than thin gets 0.82.
    return material == GlassMaterial::thin ? 0.9 : 0.82;
}

GlassLayers GlassCard::layers(ColorScheme scheme) const
{
    return glassLayers(cornerRadius, isHighlighted, material, scheme);
}

GlassLayers TactileCard::layers(ColorScheme scheme) const
{
    // Only the corner radius and the highlight reach the layers; glassLayers never reads the
    // fourth field.
    return GlassCard{cornerRadius, isHighlighted, GlassMaterial::thin, true}.layers(scheme);
}

GlassLayers GlassBezel::layers() const
{
    GlassLayers l;
    l.cornerRadius = cornerRadius;
    l.base = ThemeTokens::screenBezel();
    // paintGlassRim runs the gradient from top-left to bottom-right, so the upper-left edge is lit
    // and the lower-right edge is dark.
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
    // Insetting by half the pen width keeps the whole stroke inside `rect`. The radius shrinks by
    // the same half, never below zero, so the outer edge keeps the original curve. For example,
    // width 1.2 and radius 14 give an inset of 0.6 and a radius of 13.4.
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), r, r);
    painter.restore();
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QBrush& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of half the height turns the short ends into half circles.
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.restore();
}

void strokeCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush, double width)
{
    strokeInside(painter, rect, rect.height() / 2, brush, width);
}

void paintGlassBackground(QPainter& painter, const QRectF& rect, const GlassLayers& layers, bool opaque)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow is skipped when its colour is invalid or fully transparent, or its radius is not
    // positive.
    if (layers.shadowColor.isValid() && layers.shadowColor.alpha() > 0 && layers.shadowRadius > 0) {
        paintSoftShadow(painter, rect, layers.cornerRadius, layers.shadowRadius, layers.shadowColor,
                        layers.shadowOffset);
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
        // The tint goes first and the base over it, back to front as GlassLayers orders them.
        if (layers.tint.isValid())
            painter.fillPath(shape, layers.tint);
        if (layers.base.isValid())
            painter.fillPath(shape, layers.base);
    }
    painter.restore();
}

void paintGlassRim(QPainter& painter, const QRectF& rect, const GlassLayers& layers)
{
    // Nothing is drawn for empty stops or a non-positive width; a default GlassLayers has no
    // stops.
    if (layers.rim.isEmpty() || layers.rimWidth <= 0)
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(layers.rim);
    strokeInside(painter, rect, layers.cornerRadius, gradient, layers.rimWidth);
}
