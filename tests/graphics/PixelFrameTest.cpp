/*
 * Checks PixelColor, PixelFrame and the canvas helpers that paint a frame. A frame turns rows of
 * text into cells, one per user-perceived character, through a palette. The canvas functions size
 * those cells and place them as squares of side scale, optionally mirrored. kPalette maps R to red
 * and é to pink, and it also lists "." and " ", which frames still treat as transparent.
 */
#include "graphics/pixel/PixelCanvasPainter.h"
#include "graphics/pixel/PixelFrame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const PixelPalette kPalette{
    {u"R"_s, PixelColor::red}, {u"."_s, PixelColor::gold}, {u" "_s, PixelColor::gold}, {u"é"_s, PixelColor::pink}};

} // namespace

TEST(PixelColor, OpacityDefaultsToOneAndEqualColoursHashAlike)
{
    EXPECT_EQ(PixelColor(0.2, 0.4, 0.6), PixelColor(0.2, 0.4, 0.6, 1));
    EXPECT_NE(PixelColor(0.2, 0.4, 0.6), PixelColor(0.2, 0.4, 0.6, 0.5));
    EXPECT_EQ(qHash(PixelColor(0.2, 0.4, 0.6)), qHash(PixelColor(0.2, 0.4, 0.6, 1)));
    // No clamping: values are kept as given.
    EXPECT_EQ(PixelColor(1.5, -1, 0).r(), 1.5);

    // EXPECT_NEAR allows for the float precision of the alpha in the converted QColor.
    EXPECT_NEAR(PixelColor::darkGlass.color().alphaF(), 0.9, 1e-4);
    EXPECT_EQ(PixelColor::black.color(), QColor::fromRgbF(0.1f, 0.1f, 0.12f));
}

TEST(PixelFrame, BuildsCellsFromRowsAndPalette)
{
    struct Case
    {
        const char* name;
        QStringList rows;
        qint64 width;
        qint64 height;
        QList<qsizetype> rowLengths;
    };
    // Width is the first row's length and height is the row count; later rows keep their own
    // lengths, e.g. an empty first row above "RR" gives width 0 and height 2.
    const Case cases[] = {
        {"no rows", {}, 0, 0, {}},
        {"empty first row", {u""_s, u"RR"_s}, 0, 2, {0, 2}},
        {"short second row", {u"RRR"_s, u"R"_s}, 3, 2, {3, 1}},
        {"long second row", {u"R"_s, u"RRRR"_s}, 1, 2, {1, 4}},
        // One user-perceived character per cell, even when it takes two code units.
        {"combining mark", {u"Re\u0301R"_s}, 3, 1, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelFrame frame(c.rows, kPalette);
        EXPECT_EQ(frame.width(), c.width);
        EXPECT_EQ(frame.height(), c.height);
        ASSERT_EQ(frame.pixels().size(), c.rowLengths.size());
        for (qsizetype i = 0; i < c.rowLengths.size(); ++i)
            EXPECT_EQ(frame.pixels()[i].size(), c.rowLengths[i]);
    }

    // "." and " " stay transparent even with palette entries; unknown characters are transparent.
    const PixelFrame frame({u"R. xé"_s}, kPalette);
    const PixelRow expected{PixelColor::red, std::nullopt, std::nullopt, std::nullopt, PixelColor::pink};
    EXPECT_EQ(frame.pixels().first(), expected);
}

TEST(PixelFrame, FramesFromTheSameRowsAreEqual)
{
    const QStringList rows{u"R.R"_s, u".R."_s};
    EXPECT_EQ(PixelFrame(rows, kPalette), PixelFrame(rows, kPalette));
    EXPECT_NE(PixelFrame(rows, kPalette), PixelFrame({u"R.R"_s, u"..R"_s}, kPalette));
    EXPECT_EQ(PixelFrame({}, kPalette), PixelFrame());
}

TEST(PixelCanvas, CellsAreSquaresOfTheScaleMirroredAboutTheFrameWidth)
{
    const PixelFrame frame(QStringList(10, QString(20, u'R')), kPalette);
    // Canvas size is width by height times scale: 20·4 by 10·4 gives 80 by 40. The empty first row
    // gives width 0 despite the second row's two cells.
    EXPECT_EQ(pixelCanvasSize(frame, 4), QSizeF(80, 40));
    EXPECT_EQ(pixelCanvasSize(PixelFrame({u""_s, u"RR"_s}, kPalette), 4), QSizeF(0, 8));

    EXPECT_EQ(pixelCellRect(0, 0, 20, 4, false), QRectF(0, 0, 4, 4));
    // Mirrored column c lands at x = (width - 1 - c)·scale: (20 - 1 - 0)·4 = 76, and (20 - 1 -
    // 3)·2.5 = 40, with row 2 at y = 2·2.5 = 5.
    EXPECT_EQ(pixelCellRect(0, 0, 20, 4, true), QRectF(76, 0, 4, 4));
    EXPECT_EQ(pixelCellRect(3, 2, 20, 2.5, true), QRectF(40, 5, 2.5, 2.5));
}

TEST(PixelCanvas, MirroredShortRowLandsAsIfPaddedOnTheRight)
{
    // First row 4 wide, second row one cell: mirrored, that cell lands at the right edge.
    const PixelFrame frame({u"...."_s, u"R"_s}, kPalette);
    QImage image(16, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintPixelFrame(painter, frame, 4, true);
    }
    // The lone R at row 1, column 0 mirrors to x = (4 - 1 - 0)·4 = 12 and covers x 12–16, y 4–8,
    // so (13, 5) is red while (1, 5) and the dotted first row stay transparent.
    EXPECT_EQ(image.pixel(13, 5), PixelColor::red.color().rgba());
    EXPECT_EQ(image.pixelColor(1, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(13, 1).alpha(), 0);
}
