#include "platform/InputIdleTimes.h"
#include "platform/x11/X11RawInput.h"
#include "support/FakeClock.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <xcb/xcb.h>

// Drives a real X server (Xvfb under scripts/test.sh) with xdotool and watches the idle times follow. Pointer
// moves are relative (XTest motion, as a device makes): an absolute warp is not user input and makes no raw event.
class X11RawInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display (DISPLAY is not set)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        source = std::make_unique<X11RawInput>();
        if (!source->start())
            GTEST_SKIP() << "cannot watch XInput 2.1 raw events on " << qgetenv("DISPLAY").constData();
        times.start();
        QObject::connect(source.get(), &X11RawInput::pointerMoved, source.get(), [this] { times.notePointerMoved(); });
        QObject::connect(source.get(), &X11RawInput::keyPressed, source.get(), [this] { times.noteKeyPressed(); });
        // Settle: the first move must have arrived before a test advances the clock.
        clock.advance(1);
        xdotool({"mousemove_relative", "5", "5"});
        ASSERT_TRUE(waitUntil([&] { return times.secondsSincePointerMove() == 0.0; }));
    }

    // Runs xdotool to its end; what it prints is dropped.
    static void xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForFinished(30000)) << arguments.join(u' ').toStdString();
        ASSERT_EQ(tool.exitCode(), 0) << arguments.join(u' ').toStdString();
    }

    FakeClock clock;
    InputIdleTimes times{clock};
    std::unique_ptr<X11RawInput> source;
};

TEST_F(X11RawInputTest, PointerMovesAndKeyPressesEachResetTheirOwnIdleTime)
{
    const double keyIdle = *times.secondsSinceKeyDown();
    clock.advance(100);
    xdotool({"mousemove_relative", "40", "30"});
    ASSERT_TRUE(waitUntil([&] { return times.secondsSincePointerMove() == 0.0; }));
    EXPECT_EQ(times.secondsSinceKeyDown(), keyIdle + 100);

    clock.advance(50);
    xdotool({"key", "a"});
    ASSERT_TRUE(waitUntil([&] { return times.secondsSinceKeyDown() == 0.0; }));
    EXPECT_EQ(times.secondsSincePointerMove(), 50.0);
}

// Events arrive in order, so once the later event of the other kind is seen, the earlier ones were too.
TEST_F(X11RawInputTest, ScrollingClicksDragsAndModifierKeysAreNotInput)
{
    clock.advance(30);
    xdotool({"click", "4"});
    xdotool({"click", "1"});
    xdotool({"mousedown", "1", "mousemove_relative", "30", "20", "mouseup", "1"});
    xdotool({"key", "b"});
    ASSERT_TRUE(waitUntil([&] { return times.secondsSinceKeyDown() == 0.0; }));
    EXPECT_EQ(times.secondsSincePointerMove(), 30.0);

    const double keyIdle = *times.secondsSinceKeyDown();
    clock.advance(20);
    xdotool({"key", "shift"});
    xdotool({"key", "ctrl"});
    xdotool({"mousemove_relative", "--", "-20", "-10"});
    ASSERT_TRUE(waitUntil([&] { return times.secondsSincePointerMove() == 0.0; }));
    EXPECT_EQ(times.secondsSinceKeyDown(), keyIdle + 20);
}

// Typing elsewhere must not wake the pet once per key: the first key of a burst opens a batch, and the keys
// that come while it gathers are read with it, in one turn of the event loop, every key still counted. The
// batch's timer is held open here, so that how fast the keys come does not matter.
TEST_F(X11RawInputTest, KeysThatComeWhileABatchGathersAreReadInOneTurnAndEveryKeyCounts)
{
    auto* batch = source->findChild<QTimer*>();
    ASSERT_NE(batch, nullptr);
    batch->setInterval(std::numeric_limits<int>::max());
    int turn = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, source.get(),
                     [&] { ++turn; });
    std::vector<int> turns;
    QObject::connect(source.get(), &X11RawInput::keyPressed, source.get(), [&] { turns.push_back(turn); });

    xdotool({"key", "a"});
    ASSERT_TRUE(waitUntil([&] { return batch->isActive(); })) << "the first key opened no batch";
    // The query answered after the keys: the server has sent them by then, and written them out before it
    // answers a later request.
    xdotool({"key", "--delay", "25", "b", "c", "d", "e", "f", "g", "h", "getmouselocation"});
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(turns.empty()) << turns.size() << " keys were read while the batch gathered";

    batch->start(0);
    ASSERT_TRUE(waitUntil([&] { return turns.size() >= 8; }));
    EXPECT_EQ(turns.size(), 8u);
    EXPECT_EQ(std::count(turns.begin(), turns.end(), turns.front()), 8) << "the batch was read in several turns";
}
