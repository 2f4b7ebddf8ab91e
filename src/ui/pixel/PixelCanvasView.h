#pragma once

#include "graphics/pixel/PixelFrame.h"

#include <QWidget>

// Draws one pixel frame as squares of `pixelScale` points, optionally mirrored left to right. Its size is
// exactly the frame's width and height times the scale; the parent's layout centres it. Main thread only.
class PixelCanvasView : public QWidget
{
    Q_OBJECT
public:
    PixelCanvasView(const PixelFrame& frame, qreal pixelScale, bool isFlippedHorizontally, QWidget* parent = nullptr);

    const PixelFrame& frame() const { return m_frame; }
    qreal pixelScale() const { return m_pixelScale; }
    bool isFlippedHorizontally() const { return m_isFlippedHorizontally; }

    void setFrame(const PixelFrame& frame);
    void setPixelScale(qreal pixelScale);
    void setIsFlippedHorizontally(bool flipped);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();

    PixelFrame m_frame;
    qreal m_pixelScale;
    bool m_isFlippedHorizontally;
};
