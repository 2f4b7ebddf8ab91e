#pragma once

#include "ui/theme/ThemeTokens.h"

#include <QColor>
#include <QGradientStops>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// The fill of a glass card's base. Nothing on X11 blurs what lies behind a window, so a material is the
// scheme's window colour at an opacity: ultra-thin lets more of the desktop through than thin.
enum class GlassMaterial
{
    ultraThin,
    thin
};
double materialOpacity(GlassMaterial material);

// One glass surface, back to front: a soft shadow, the tint, the base, the content (drawn by the caller),
// the rim stroked inside the edge. An invalid colour is a layer left out.
struct GlassLayers
{
    double cornerRadius = 12;
    QColor tint;
    QColor base;
    QGradientStops rim;
    double rimWidth = 1;
    QColor shadowColor;
    double shadowRadius = 0;
    QPointF shadowOffset;

    bool operator==(const GlassLayers& other) const = default;
};

// A translucent card behind content. `hasInnerGlow` is kept for callers; the drawing does not use it.
struct GlassCard
{
    double cornerRadius = 12;
    bool isHighlighted = false;
    GlassMaterial material = GlassMaterial::ultraThin;
    bool hasInnerGlow = true;

    GlassLayers layers(ColorScheme scheme) const;
};

// A glass card of the thin material.
struct TactileCard
{
    double cornerRadius = 10;
    bool isHighlighted = false;

    GlassLayers layers(ColorScheme scheme) const;
};

// The dark screen-like bezel; the same in both schemes.
struct GlassBezel
{
    double cornerRadius = 14;

    GlassLayers layers() const;
};

// The rounded rectangle every glass layer is cut to.
QPainterPath glassShape(const QRectF& rect, double cornerRadius);
// A rounded rectangle's border drawn inside its edge.
void strokeInside(QPainter& painter, const QRectF& rect, double cornerRadius, const QBrush& brush, double width);

// A capsule (corners of half its height) filled, and its border drawn inside its edge.
void fillCapsule(QPainter& painter, const QRectF& rect, const QBrush& fill);
void strokeCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush, double width);

// The layers behind the content: shadow, tint and base. `opaque` draws the base at full opacity, for
// windows that no compositor blends with the desktop.
void paintGlassBackground(QPainter& painter, const QRectF& rect, const GlassLayers& layers, bool opaque = false);
// The layer over the content: the rim.
void paintGlassRim(QPainter& painter, const QRectF& rect, const GlassLayers& layers);
