#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <span>

// Screen points: origin at the bottom-left corner of the primary screen, y growing upward. A rectangle in
// screen points keeps its bottom-left corner in x()/y() and a positive size, so its top edge is
// y() + height(). Qt's global coordinates (y down) appear only at this boundary.
namespace ScreenPoints {

// `global` is a point in Qt's global coordinates; `primary` is the primary screen's geometry in the same.
inline QPointF fromGlobal(QPointF global, const QRectF& primary)
{
    return {global.x() - primary.x(), primary.y() + primary.height() - global.y()};
}

inline QRectF fromGlobal(const QRectF& global, const QRectF& primary)
{
    return {global.x() - primary.x(), primary.y() + primary.height() - (global.y() + global.height()), global.width(),
            global.height()};
}

// The global top-left corner of a window of `size` whose bottom-left corner lies at `origin` in screen points.
inline QPointF windowTopLeft(QPointF origin, QSizeF size, const QRectF& primary)
{
    return {origin.x() + primary.x(), primary.y() + primary.height() - (origin.y() + size.height())};
}

// The inverse: the bottom-left corner in screen points of a window at global `topLeft`.
inline QPointF windowOrigin(QPointF topLeft, QSizeF size, const QRectF& primary)
{
    return {topLeft.x() - primary.x(), primary.y() + primary.height() - (topLeft.y() + size.height())};
}

} // namespace ScreenPoints

// One screen (monitor) of the desktop, in screen points: all of it, and the part without panels and docks.
struct ScreenArea
{
    QRectF geometry;
    QRectF visibleFrame;
};

// The usable area of the screen holding `point`, else of the screen nearest to it; nothing without screens.
std::optional<QRectF> visibleFrameHolding(std::span<const ScreenArea> screens, QPointF point);

// The screens' usable areas and the pointer, in screen points. Main thread only.
class ScreenGeometry
{
public:
    virtual ~ScreenGeometry() = default;

    // The primary screen's area without panels and docks; nothing when there is no screen.
    virtual std::optional<QRectF> visibleFrame() const = 0;
    // The same for the screen holding `point` (the nearest screen when none does): the screen a pet whose
    // centre is there stands on.
    virtual std::optional<QRectF> visibleFrameAt(QPointF point) const = 0;
    // Where the pointer is, on any screen.
    virtual QPointF pointerLocation() const = 0;
    // The same, asked of the display now even where pointerLocation() may repeat an earlier answer: for
    // rare actions that go to the pointer (a summon), which a warped pointer must not send astray.
    virtual QPointF freshPointerLocation() const { return pointerLocation(); }
    // Conversions for moving windows: global top-left <-> bottom-left origin in screen points.
    virtual QPointF windowTopLeft(QPointF origin, QSizeF size) const = 0;
    virtual QPointF windowOrigin(QPointF topLeft, QSizeF size) const = 0;
};
