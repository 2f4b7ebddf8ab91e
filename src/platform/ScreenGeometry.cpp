#include "ScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far `point` lies outside `rect` (0 inside or on its edge).
double distanceTo(const QRectF& rect, QPointF point)
{
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

std::optional<QRectF> visibleFrameHolding(std::span<const ScreenArea> screens, QPointF point)
{
    const ScreenArea* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ScreenArea& screen : screens) {
        // Half-open on the far edges, so a point on the seam of two screens belongs to one of them.
        const QRectF& g = screen.geometry;
        if (point.x() >= g.left() && point.x() < g.right() && point.y() >= g.top() && point.y() < g.bottom())
            return screen.visibleFrame;
        const double distance = distanceTo(g, point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &screen;
        }
    }
    if (!best)
        return std::nullopt;
    return best->visibleFrame;
}
