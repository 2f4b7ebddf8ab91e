/*
 * Checks ScreenPoints conversions from Qt's y-down global coordinates to y-up points whose origin
 * is the bottom-left corner of the primary screen, for points, areas and window corners. It also
 * checks how visibleFrameHolding picks a screen's visible frame for a point.
 */
#include "platform/ScreenGeometry.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <vector>

struct PointCase
{
    const char* name;
    QRectF primary;
    QPointF global;
    QPointF screen;
};

class ScreenPointsTest : public ::testing::TestWithParam<PointCase>
{
};

TEST_P(ScreenPointsTest, GlobalPointsBecomeYUpPointsOfThePrimaryScreen)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(ScreenPoints::fromGlobal(c.global, c.primary), c.screen);
}

// For the offset primary, the bottom is at 200 + 1080 = 1280 and the left at 100, so (100, 1280)
// becomes (0, 0). For a point above the primary, y becomes 500 + 1000 - 100 = 1400.
INSTANTIATE_TEST_SUITE_P(
    Points, ScreenPointsTest,
    ::testing::Values(PointCase{"TopLeft", {0, 0, 1600, 1000}, {0, 0}, {0, 1000}},
                      PointCase{"BottomLeft", {0, 0, 1600, 1000}, {0, 1000}, {0, 0}},
                      PointCase{"Inside", {0, 0, 1600, 1000}, {300, 250}, {300, 750}},
                      PointCase{"PrimaryOffsetInTheDesktop", {100, 200, 1920, 1080}, {100, 1280}, {0, 0}},
                      PointCase{"AScreenAboveThePrimary", {0, 500, 1600, 1000}, {40, 100}, {40, 1400}}),
    caseName);

TEST(ScreenPoints, AreasKeepTheirBottomLeftCornerAndSize)
{
    // A 28-point top panel and a 48-point dock at the bottom of a 1600 x 1000 screen.
    const QRectF primary(0, 0, 1600, 1000);
    // The area's bottom at 28 + 924 = 952 becomes y = 1000 - 952 = 48, and the size is unchanged.
    EXPECT_EQ(ScreenPoints::fromGlobal(QRectF(0, 28, 1600, 924), primary), QRectF(0, 48, 1600, 924));
}

TEST(ScreenPoints, WindowOriginsRoundTripThroughGlobalTopLeftCorners)
{
    const QRectF primary(100, 200, 1920, 1080);
    const QSizeF panel(140, 140);
    const QPointF topLeft = ScreenPoints::windowTopLeft(QPointF(1460, 48), panel, primary);
    // The window's top is 48 + 140 = 188 above the primary's bottom at 1280, and x gains the
    // primary's offset of 100.
    EXPECT_EQ(topLeft, QPointF(1560, 200 + 1080 - 188));
    EXPECT_EQ(ScreenPoints::windowOrigin(topLeft, panel, primary), QPointF(1460, 48));
}

TEST(ScreenPoints, TheFrameOfTheScreenHoldingAPointElseOfTheNearestOne)
{
    // The primary 1600 x 1000 and a 1280 x 720 monitor to its right, bottoms aligned.
    const std::vector<ScreenArea> screens{{QRectF(0, 0, 1600, 1000), QRectF(0, 40, 1600, 960)},
                                          {QRectF(1600, 0, 1280, 720), QRectF(1600, 30, 1280, 690)}};
    const QRectF primary = screens[0].visibleFrame;
    const QRectF second = screens[1].visibleFrame;
    // x = 1600 goes to the second screen and 1599.5 to the primary, so the shared edge belongs to
    // the right-hand screen. (1700, 980) lies in neither frame: the primary is 100 away in x, the
    // second 260 below its bottom at 720, so the primary wins.
    const struct
    {
        QPointF point;
        QRectF frame;
    } cases[] = {
        {{800, 500}, primary}, {{2000, 300}, second},   {{1600, 300}, second},  {{1599.5, 300}, primary},
        {{2000, 900}, second}, {{1700, 980}, primary}, {{-300, 500}, primary}, {{5000, 100}, second},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleFrameHolding(screens, c.point), c.frame) << c.point.x() << "," << c.point.y();
    // With no screens there is no frame to give.
    EXPECT_EQ(visibleFrameHolding({}, QPointF(1, 1)), std::nullopt);
}
