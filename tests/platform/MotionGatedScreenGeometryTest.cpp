/*
 * Checks MotionGatedScreenGeometry, which wraps a FakeScreenGeometry and caches the pointer
 * location. While motion is reported, the wrapped screen is asked again only after
 * notePointerMoved(). freshPointerLocation() always asks, and with motion unreported every read
 * asks. The fake is moved into the wrapper, so each test keeps a reference to it to set the
 * pointer and count pointerQueries. Calls other than the pointer ones pass straight through to the
 * wrapped screen.
 */
#include "platform/MotionGatedScreenGeometry.h"

#include "support/FakeScreenGeometry.h"

#include <gtest/gtest.h>

TEST(MotionGatedScreenGeometry, AsksForThePointerOnceAndAgainOnlyAfterAMotion)
{
    auto fake = std::make_unique<FakeScreenGeometry>();
    FakeScreenGeometry& screen = *fake;
    MotionGatedScreenGeometry gated(std::move(fake));
    // Gating starts only once motion is reported; without this every read would ask.
    gated.setMotionReported(true);

    screen.pointer = {10, 20};
    EXPECT_EQ(gated.pointerLocation(), QPointF(10, 20));
    screen.pointer = {30, 40}; // moved without a report (a warp): the last answer stands
    EXPECT_EQ(gated.pointerLocation(), QPointF(10, 20));
    EXPECT_EQ(gated.pointerLocation(), QPointF(10, 20));
    // Three reads but one query: the cached answer served the two later reads.
    EXPECT_EQ(screen.pointerQueries, 1);

    gated.notePointerMoved();
    gated.notePointerMoved();
    EXPECT_EQ(screen.pointerQueries, 1); // reports alone ask nothing
    EXPECT_EQ(gated.pointerLocation(), QPointF(30, 40));
    EXPECT_EQ(gated.pointerLocation(), QPointF(30, 40));
    // Two notes led to only one new query, and the read after it used the cache again.
    EXPECT_EQ(screen.pointerQueries, 2);
}

TEST(MotionGatedScreenGeometry, AFreshReadAsksEvenWithoutAMotionAndIsRepeatedAfter)
{
    auto fake = std::make_unique<FakeScreenGeometry>();
    FakeScreenGeometry& screen = *fake;
    MotionGatedScreenGeometry gated(std::move(fake));
    gated.setMotionReported(true);

    screen.pointer = {10, 20};
    EXPECT_EQ(gated.pointerLocation(), QPointF(10, 20));
    screen.pointer = {30, 40}; // a warp: no motion reported
    EXPECT_EQ(gated.freshPointerLocation(), QPointF(30, 40));
    // The fresh read also refreshes the cache, so the next plain read returns (30, 40) without
    // asking: two queries in all.
    EXPECT_EQ(gated.pointerLocation(), QPointF(30, 40));
    EXPECT_EQ(screen.pointerQueries, 2);
}

TEST(MotionGatedScreenGeometry, EverythingElseIsTheWrappedScreens)
{
    auto fake = std::make_unique<FakeScreenGeometry>();
    FakeScreenGeometry& screen = *fake;
    screen.frame = QRectF(0, 25, 1440, 875);
    screen.primary = QRectF(0, 0, 1440, 900);
    MotionGatedScreenGeometry gated(std::move(fake));

    EXPECT_EQ(gated.visibleFrame(), QRectF(0, 25, 1440, 875));
    // The values follow the y-up flip against the 900-high primary: 900 - 25 - 140 = 735, and
    // windowOrigin maps 735 back to 25.
    EXPECT_EQ(gated.windowTopLeft({100, 25}, {140, 140}), QPointF(100, 735));
    EXPECT_EQ(gated.windowOrigin({100, 735}, {140, 140}), QPointF(100, 25));
    // An unknown frame comes through as an empty optional.
    screen.frame.reset();
    EXPECT_FALSE(gated.visibleFrame());
}

// Before raw input runs (or once it stopped) nothing reports the motion: every read asks.
TEST(MotionGatedScreenGeometry, AsksEveryTimeWhileNoMotionIsReported)
{
    auto fake = std::make_unique<FakeScreenGeometry>();
    FakeScreenGeometry& screen = *fake;
    MotionGatedScreenGeometry gated(std::move(fake));

    screen.pointer = {10, 20};
    EXPECT_EQ(gated.pointerLocation(), QPointF(10, 20));
    screen.pointer = {30, 40};
    EXPECT_EQ(gated.pointerLocation(), QPointF(30, 40));
    EXPECT_EQ(screen.pointerQueries, 2);

    gated.setMotionReported(true);
    // Turning reporting on does not trust any earlier answer: this read still asks (the third
    // query), and only afterwards does the move to (50, 60) go unseen.
    EXPECT_EQ(gated.pointerLocation(), QPointF(30, 40));
    screen.pointer = {50, 60};
    EXPECT_EQ(gated.pointerLocation(), QPointF(30, 40));
    EXPECT_EQ(screen.pointerQueries, 3);

    gated.setMotionReported(false);
    // Turning reporting off makes the very next read ask again, catching the unreported move.
    EXPECT_EQ(gated.pointerLocation(), QPointF(50, 60));
    EXPECT_EQ(screen.pointerQueries, 4);
}
