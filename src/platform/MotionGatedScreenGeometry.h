#pragma once

#include "platform/ScreenGeometry.h"

#include <memory>

// A ScreenGeometry that, while raw input reports the pointer's motion, asks the screen it wraps for the
// pointer only when a motion was reported since the last answer (and once at first); otherwise it repeats
// that answer. Asking X11 for the pointer is a round trip to the server, and the pet looks for it on every
// physics tick. While no motion is reported (before the raw input runs) every read asks. Everything else is
// the wrapped screen's. Main thread only.
class MotionGatedScreenGeometry final : public ScreenGeometry
{
public:
    explicit MotionGatedScreenGeometry(std::unique_ptr<ScreenGeometry> screen);

    // Whether raw input now reports the pointer's motion.
    void setMotionReported(bool reported)
    {
        m_motionReported = reported;
        m_pointerKnown = false;
    }
    // Raw input saw the pointer move (with or without a button held).
    void notePointerMoved() { m_pointerKnown = false; }

    std::optional<QRectF> visibleFrame() const override { return m_screen->visibleFrame(); }
    std::optional<QRectF> visibleFrameAt(QPointF point) const override { return m_screen->visibleFrameAt(point); }
    QPointF pointerLocation() const override;
    // Always a round trip (raw input misses warps), and the answer pointerLocation() repeats from then on.
    QPointF freshPointerLocation() const override;
    QPointF windowTopLeft(QPointF origin, QSizeF size) const override;
    QPointF windowOrigin(QPointF topLeft, QSizeF size) const override;

private:
    std::unique_ptr<ScreenGeometry> m_screen;
    mutable QPointF m_pointer;
    mutable bool m_pointerKnown = false;
    bool m_motionReported = false;
};
