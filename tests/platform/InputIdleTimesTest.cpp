/*
 * Checks that InputIdleTimes, reading a FakeClock, reports the seconds since the last pointer move
 * and the last key press only between start() and stop(). Both times count from start() until
 * their first note, and each note resets only its own time. A further test checks that
 * PlatformServices without X11 reports no idle time at all.
 */
#include "platform/InputIdleTimes.h"
#include "platform/PlatformServices.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

TEST(InputIdleTimes, PointerAndKeyboardAreTimedApartFromWhenTrackingBegan)
{
    FakeClock clock;
    InputIdleTimes times{clock};
    // Nothing is known before the input source runs, nor after it stopped.
    EXPECT_FALSE(times.secondsSincePointerMove().has_value());
    EXPECT_FALSE(times.secondsSinceKeyDown().has_value());
    // The five seconds before start() must not count: both times read 0 right after it, so idle
    // time is measured from when tracking began, not from construction.
    clock.advance(5);
    times.start();
    EXPECT_EQ(times.secondsSincePointerMove(), 0.0);
    EXPECT_EQ(times.secondsSinceKeyDown(), 0.0);

    clock.advance(40);
    times.notePointerMoved();
    clock.advance(2.5);
    EXPECT_EQ(times.secondsSincePointerMove(), 2.5);
    // No key was noted yet, so its time still runs from start(): 40 + 2.5 = 42.5.
    EXPECT_EQ(times.secondsSinceKeyDown(), 42.5);

    times.noteKeyPressed();
    clock.advance(700);
    // The key press reset only its own time: 2.5 + 700 = 702.5 for the pointer.
    EXPECT_EQ(times.secondsSincePointerMove(), 702.5);
    EXPECT_EQ(times.secondsSinceKeyDown(), 700.0);

    times.stop();
    EXPECT_FALSE(times.secondsSincePointerMove().has_value());
    EXPECT_FALSE(times.secondsSinceKeyDown().has_value());
}

TEST(InputIdleTimes, AClockSetBackReadsAsJustActive)
{
    FakeClock clock;
    InputIdleTimes times{clock};
    times.start();
    // Going back 30 s would give -30; the expected 0 means a negative difference reads as fresh
    // activity.
    clock.advance(-30);
    EXPECT_EQ(times.secondsSincePointerMove(), 0.0);
    EXPECT_EQ(times.secondsSinceKeyDown(), 0.0);
}

TEST(PlatformServices, WithoutX11NoIdleTimeIsKnown)
{
    // The expectation holds only off X11, so an xcb run skips rather than fails.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "Qt runs on X11 here (NOOK_TEST_DISPLAY is set)";
    FakeClock clock;
    PlatformServices platform(clock);
    const InputActivity& input = platform.inputActivity();
    EXPECT_FALSE(input.secondsSincePointerMove().has_value());
    EXPECT_FALSE(input.secondsSinceKeyDown().has_value());
}
