/*
 * Only the pointer read is cached; frame and position conversions pass straight to the wrapped
 * screen.
 */
#include "MotionGatedScreenGeometry.h"

MotionGatedScreenGeometry::MotionGatedScreenGeometry(std::unique_ptr<ScreenGeometry> screen)
    : m_screen(std::move(screen))
{}

QPointF MotionGatedScreenGeometry::pointerLocation() const
{
    // Asks again when nothing is cached, or when no motion is reported, because then a stale
    // answer could not be noticed.
    if (!m_pointerKnown || !m_motionReported) {
        m_pointer = m_screen->pointerLocation();
        m_pointerKnown = true;
    }
    return m_pointer;
}

QPointF MotionGatedScreenGeometry::freshPointerLocation() const
{
    m_pointerKnown = false;
    return pointerLocation();
}

QPointF MotionGatedScreenGeometry::windowTopLeft(QPointF origin, QSizeF size) const
{
    return m_screen->windowTopLeft(origin, size);
}

QPointF MotionGatedScreenGeometry::windowOrigin(QPointF topLeft, QSizeF size) const
{
    return m_screen->windowOrigin(topLeft, size);
}
