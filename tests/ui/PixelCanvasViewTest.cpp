/*
 * Checks that the canvas measures its frame times the scale, paints the frame, mirrors on request
 * and shrinks to zero for an empty frame.
 */
#include "ui/pixel/PixelCanvasView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

using namespace Qt::StringLiterals;

TEST(PixelCanvasView, IsExactlyTheFrameTimesTheScaleAndPaintsMirrored)
{
    const PixelPalette palette{{u"R"_s, PixelColor::red}};
    const PixelFrame frame({u"R..................."_s, u"...................."_s}, palette);
    PixelCanvasView view(frame, 4, false);
    EXPECT_EQ(view.size(), QSize(80, 8));
    EXPECT_EQ(view.sizeHint(), QSize(80, 8));

    const QRgb red = PixelColor::red.color().rgba();
    EXPECT_EQ(view.grab().toImage().pixel(1, 1), red);

    view.setIsFlippedHorizontally(true);
    const QImage mirrored = view.grab().toImage();
    // Mirrored across the 80-wide view, the first 4-wide column moves to x 76 to 79, so 77 is red.
    EXPECT_EQ(mirrored.pixel(77, 1), red);
    EXPECT_NE(mirrored.pixel(1, 1), red);

    view.setFrame(PixelFrame({}, palette));
    EXPECT_EQ(view.size(), QSize(0, 0));
}
