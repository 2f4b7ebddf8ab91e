#include "platform/ScreenGeometry.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(ScreenPoints::fromGlobal(QRectF(0, 28, 1600, 924), primary), QRectF(0, 48, 1600, 924));
}

TEST(ScreenPoints, WindowOriginsRoundTripThroughGlobalTopLeftCorners)
{
    const QRectF primary(100, 200, 1920, 1080);
    const QSizeF panel(140, 140);
    const QPointF topLeft = ScreenPoints::windowTopLeft(QPointF(1460, 48), panel, primary);
    EXPECT_EQ(topLeft, QPointF(1560, 200 + 1080 - 188));
    EXPECT_EQ(ScreenPoints::windowOrigin(topLeft, panel, primary), QPointF(1460, 48));
}
