#pragma once

#include "platform/ScreenGeometry.h"

// ScreenGeometry over QScreen and QCursor; works on every Qt platform (offscreen included).
class QtScreenGeometry final : public ScreenGeometry
{
public:
    std::optional<QRectF> visibleFrame() const override;
    std::optional<QRectF> visibleFrameAt(QPointF point) const override;
    QPointF pointerLocation() const override;
    QPointF windowTopLeft(QPointF origin, QSizeF size) const override;
    QPointF windowOrigin(QPointF topLeft, QSizeF size) const override;
};
