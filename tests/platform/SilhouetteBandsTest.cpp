#include "platform/SilhouetteBands.h"

#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <QList>

#include <cstring>

namespace {

// A 1-bit image from rows of '#' (set) and '.' (clear).
QImage silhouette(std::initializer_list<const char*> rows, QImage::Format format = QImage::Format_MonoLSB)
{
    const int width = int(std::strlen(*rows.begin()));
    QImage image(width, int(rows.size()), format);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, row[x] == '#' ? 1 : 0);
        ++y;
    }
    return image;
}

struct BandCase
{
    const char* name;
    QImage image;
    double scale;
    QPoint offset;
    QList<QRect> bands;
};

class SilhouetteBandsTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(SilhouetteBandsTest, SetPixelsBecomeYXBandedRectangles)
{
    const BandCase& c = GetParam();
    EXPECT_EQ(silhouetteBands(c.image, c.scale, c.offset), c.bands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilhouetteBandsTest,
    ::testing::Values(
        BandCase{"nullImage", QImage(), 1, {}, {}}, BandCase{"nothingSet", silhouette({"....", "...."}), 1, {}, {}},
        BandCase{"onePixel", silhouette({"....", "..#."}), 1, {}, {QRect(2, 1, 1, 1)}},
        BandCase{"twoRunsInARowShareTheBand", silhouette({"##..#"}), 1, {}, {QRect(0, 0, 2, 1), QRect(4, 0, 1, 1)}},
        // Identical rows merge; a changed row starts a new band; an empty row ends one.
        BandCase{"rowsMergeIntoBands",
                 silhouette({".##.", ".##.", "####", "....", "#..."}),
                 1,
                 {},
                 {QRect(1, 0, 2, 2), QRect(0, 2, 4, 1), QRect(0, 4, 1, 1)}},
        // Runs across byte boundaries, and a last byte only partly used.
        BandCase{
            "runsAcrossBytes", silhouette({".......##########.#"}), 1, {}, {QRect(7, 0, 10, 1), QRect(18, 0, 1, 1)}},
        BandCase{"mostSignificantBitFirstToo", silhouette({"..##"}, QImage::Format_Mono), 1, {}, {QRect(2, 0, 2, 1)}},
        BandCase{"offsetMovesEveryRectangle", silhouette({"#."}), 1, {10, 20}, {QRect(10, 20, 1, 1)}},
        BandCase{
            "scaleTwoDoublesEveryEdge", silhouette({".#", "##"}), 2, {1, 1}, {QRect(3, 1, 2, 2), QRect(1, 3, 4, 2)}},
        // At 1.5, pixel edges 0 1 2 3 land on 0 2 3 5 (rounded half away from zero): neighbours stay apart.
        BandCase{"fractionalScaleKeepsNeighboursApart",
                 silhouette({"#.#", "###"}),
                 1.5,
                 {},
                 {QRect(0, 0, 2, 2), QRect(3, 0, 2, 2), QRect(0, 2, 5, 1)}}),
    caseName);

} // namespace
