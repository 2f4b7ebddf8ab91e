/*
 * Answers screen questions from Qt's screen list and the cursor position. Every global rectangle
 * and point goes through ScreenPoints::fromGlobal with the primary screen's geometry as reference,
 * so all results share that one frame.
 */
#include "QtScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace {

QRectF primaryGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, an empty rectangle serves as the reference.
    return screen ? QRectF(screen->geometry()) : QRectF();
}

} // namespace

std::optional<QRectF> QtScreenGeometry::visibleFrame() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return ScreenPoints::fromGlobal(QRectF(screen->availableGeometry()), QRectF(screen->geometry()));
}

std::optional<QRectF> QtScreenGeometry::visibleFrameAt(QPointF point) const
{
    const QRectF primary = primaryGeometry();
    std::vector<ScreenArea> areas;
    // Each screen's full and available geometry is converted into the same frame, and
    // visibleFrameHolding picks the one that holds the point.
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back({ScreenPoints::fromGlobal(QRectF(screen->geometry()), primary),
                         ScreenPoints::fromGlobal(QRectF(screen->availableGeometry()), primary)});
    return visibleFrameHolding(areas, point);
}

QPointF QtScreenGeometry::pointerLocation() const
{
    return ScreenPoints::fromGlobal(QPointF(QCursor::pos()), primaryGeometry());
}

QPointF QtScreenGeometry::windowTopLeft(QPointF origin, QSizeF size) const
{
    return ScreenPoints::windowTopLeft(origin, size, primaryGeometry());
}

QPointF QtScreenGeometry::windowOrigin(QPointF topLeft, QSizeF size) const
{
    return ScreenPoints::windowOrigin(topLeft, size, primaryGeometry());
}
