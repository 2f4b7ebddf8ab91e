#pragma once

#include "graphics/pixel/PixelFrame.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

// Drawing of a pixel frame as squares of `pixelScale` points; pure geometry plus one paint pass.

// The canvas size: frame width × scale by frame height × scale.
QSizeF pixelCanvasSize(const PixelFrame& frame, qreal pixelScale);

// The square of cell (x, y). Mirroring is about the frame's width, not the row's own length.
QRectF pixelCellRect(qint64 x, qint64 y, qint64 frameWidth, qreal pixelScale, bool isFlippedHorizontally);

// Paints every present cell, top row first, antialiased; translucent colours blend with what lies beneath.
void paintPixelFrame(QPainter& painter, const PixelFrame& frame, qreal pixelScale, bool isFlippedHorizontally);
