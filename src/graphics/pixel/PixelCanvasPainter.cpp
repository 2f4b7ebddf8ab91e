/*
 * Turns a pixel frame into scaled squares. pixelCellRect maps a cell to its square, mirroring
 * columns against the frame width. paintPixelFrame fills the square of each present cell with that
 * cell's colour, inside a saved and restored painter state.
 */
#include "PixelCanvasPainter.h"

#include <QPainter>

QSizeF pixelCanvasSize(const PixelFrame& frame, qreal pixelScale)
{
    return {qreal(frame.width()) * pixelScale, qreal(frame.height()) * pixelScale};
}

QRectF pixelCellRect(qint64 x, qint64 y, qint64 frameWidth, qreal pixelScale, bool isFlippedHorizontally)
{
    // With a frame width of 16, x 0 maps to column 15 and x 15 to column 0.
    const qint64 column = isFlippedHorizontally ? frameWidth - 1 - x : x;
    return {qreal(column) * pixelScale, qreal(y) * pixelScale, pixelScale, pixelScale};
}

void paintPixelFrame(QPainter& painter, const PixelFrame& frame, qreal pixelScale, bool isFlippedHorizontally)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const QList<PixelRow>& rows = frame.pixels();
    for (qsizetype y = 0; y < rows.size(); ++y) {
        const PixelRow& row = rows[y];
        for (qsizetype x = 0; x < row.size(); ++x) {
            // Empty cells are skipped, so whatever lies beneath shows through.
            if (const auto& cell = row[x])
                painter.fillRect(pixelCellRect(x, y, frame.width(), pixelScale, isFlippedHorizontally), cell->color());
        }
    }
    painter.restore();
}
