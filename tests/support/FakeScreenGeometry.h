#pragma once

#include "platform/ScreenGeometry.h"

#include <vector>

// A screen whose usable area and pointer tests set. The primary screen for the conversions is `primary`.
// With `screens` set, visibleFrameAt() picks among them; otherwise every point is on `frame`.
class FakeScreenGeometry final : public ScreenGeometry
{
public:
    std::optional<QRectF> frame = QRectF(0, 0, 1600, 1000);
    QPointF pointer{0, 0};
    QRectF primary{0, 0, 1600, 1000};
    std::vector<ScreenArea> screens;
    // What a fresh read finds where it differs from `pointer` (a warp that a repeated answer has missed).
    std::optional<QPointF> freshPointer;
    mutable int pointerQueries = 0;

    std::optional<QRectF> visibleFrame() const override { return frame; }
    std::optional<QRectF> visibleFrameAt(QPointF point) const override
    {
        return screens.empty() ? frame : visibleFrameHolding(screens, point);
    }
    QPointF pointerLocation() const override
    {
        ++pointerQueries;
        return pointer;
    }
    QPointF freshPointerLocation() const override
    {
        ++pointerQueries;
        return freshPointer.value_or(pointer);
    }
    QPointF windowTopLeft(QPointF origin, QSizeF size) const override
    {
        return ScreenPoints::windowTopLeft(origin, size, primary);
    }
    QPointF windowOrigin(QPointF topLeft, QSizeF size) const override
    {
        return ScreenPoints::windowOrigin(topLeft, size, primary);
    }
};
