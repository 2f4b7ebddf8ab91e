/*
 * A widget that shows one pixel frame at a given scale, optionally mirrored, and sizes itself to
 * the frame's canvas.
 */
#include "PixelCanvasView.h"

#include "graphics/pixel/PixelCanvasPainter.h"

#include <QPainter>

#include <cmath>

PixelCanvasView::PixelCanvasView(const PixelFrame& frame, qreal pixelScale, bool isFlippedHorizontally, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_pixelScale(pixelScale), m_isFlippedHorizontally(isFlippedHorizontally)
{
    updateSize();
}

void PixelCanvasView::setFrame(const PixelFrame& frame)
{
    m_frame = frame;
    updateSize();
    update();
}

void PixelCanvasView::setPixelScale(qreal pixelScale)
{
    m_pixelScale = pixelScale;
    updateSize();
    update();
}

void PixelCanvasView::setIsFlippedHorizontally(bool flipped)
{
    // Mirroring keeps the size, so only a repaint is needed.
    m_isFlippedHorizontally = flipped;
    update();
}

QSize PixelCanvasView::sizeHint() const
{
    const QSizeF size = pixelCanvasSize(m_frame, m_pixelScale);
    // Rounded up so a fractional canvas is not cut off: 10.5 points becomes 11.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void PixelCanvasView::updateSize()
{
    // The size is fixed, so a layout cannot stretch the frame away from its scale.
    setFixedSize(sizeHint());
}

void PixelCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPixelFrame(painter, m_frame, m_pixelScale, m_isFlippedHorizontally);
}
