#include "platform/InputIdleTimes.h"
#include "platform/x11/X11RawInput.h"
#include "support/FakeClock.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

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

    static void xdotool(const QStringList& arguments)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(u' ').toStdString();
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

// Typing elsewhere must not wake the pet once per key: a quick burst arrives in a few batches, every key
// still counted.
TEST_F(X11RawInputTest, AQuickBurstOfKeysIsReadInBatchesAndEveryKeyCounts)
{
    QElapsedTimer wall;
    wall.start();
    std::vector<qint64> arrivals;
    QObject::connect(source.get(), &X11RawInput::keyPressed, source.get(),
                     [&] { arrivals.push_back(wall.elapsed()); });
    xdotool({"key", "--delay", "25", "a", "b", "c", "d", "e", "f", "g", "h"});
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() >= 8; }));
    // Keys read in the same turn of the event loop share their arrival time.
    qsizetype batches = 1;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        if (arrivals[i] - arrivals[i - 1] > 5)
            ++batches;
    EXPECT_EQ(arrivals.size(), 8u);
    EXPECT_LE(batches, 4) << "8 keys 25 ms apart";
}
