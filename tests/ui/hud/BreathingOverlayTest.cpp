#include "ui/hud/BreathingOverlay.h"

#include "ui/hud/FocusPagesScene.h"
#include "ui/widgets/BackdropWidget.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QLabel>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

class BreathingOverlayTest : public ::testing::Test
{
protected:
    BreathingOverlayTest()
    {
        scene.follow(overlay);
        overlay.onClose = [this] { ++closes; };
        overlay.resize(308, overlay.sizeHint().height());
        overlay.show();
    }

    bool shown(const char* name) const { return childNamed<QWidget>(overlay, name)->isVisibleTo(&overlay); }
    void click(const char* name) { QTest::mouseClick(childNamed<QWidget>(overlay, name), Qt::LeftButton); }
    // Runs the coach for `ticks` ticks.
    void run(int ticks) { scene.timers.advanceMs(qint64(ticks) * BreathingEngine::tickMs); }
    // Shows what is pending, and what that asked for in turn.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    FocusPagesScene scene;
    BreathingOverlay overlay{scene.breathing, scene.look};
    int closes = 0;
};

TEST_F(BreathingOverlayTest, BeforeAnySessionItIsReadyWithFourSecondsAndBegin)
{
    EXPECT_EQ(overlay.phaseTitle(), "Ready");
    EXPECT_EQ(overlay.countdown(), "4s");
    EXPECT_EQ(scene.breathing.totalCycles(), 4);
    EXPECT_TRUE(shown("breathingBeginButton"));
    EXPECT_FALSE(shown("breathingPauseButton"));
    EXPECT_FALSE(shown("breathingFinishButton"));
    EXPECT_EQ(childNamed<TactileButton>(overlay, "breathingBeginButton")->labelText(), "Begin 1-Min Exercise");
    EXPECT_EQ(childNamed<QLabel>(overlay, "breathingTitle")->text(), "Box Breathing (4-4-4-4)");
}

TEST_F(BreathingOverlayTest, BeginRunsTheSessionAndPauseReturnsToReady)
{
    click("breathingBeginButton");
    EXPECT_TRUE(scene.breathing.isActive());
    EXPECT_EQ(overlay.phaseTitle(), title(BreathingPhase::inhale, AppLanguage::en));
    EXPECT_FALSE(shown("breathingBeginButton"));
    EXPECT_TRUE(shown("breathingPauseButton"));
    EXPECT_TRUE(shown("breathingFinishButton"));

    run(30); // 1.5 s into the in-breath
    EXPECT_EQ(overlay.countdown(), "3s");

    click("breathingPauseButton");
    EXPECT_FALSE(scene.breathing.isActive());
    EXPECT_EQ(overlay.phaseTitle(), "Ready");
    EXPECT_EQ(overlay.countdown(), "4s");
    EXPECT_TRUE(shown("breathingBeginButton"));
    EXPECT_EQ(closes, 0);
}

TEST_F(BreathingOverlayTest, FinishPaysOnceAndAsksToClose)
{
    click("breathingBeginButton");
    run(20);
    const qint64 coins = scene.pet.coins();

    click("breathingFinishButton");
    EXPECT_EQ(scene.pet.coins(), coins + 5);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(scene.breathing.currentPhase(), BreathingPhase::completed);
    EXPECT_TRUE(shown("breathingBeginButton"));

    // A second Finish (a double click landing on the hidden button) pays nothing.
    childNamed<TactileButton>(overlay, "breathingFinishButton")->click();
    EXPECT_EQ(scene.pet.coins(), coins + 5);
}

TEST_F(BreathingOverlayTest, CloseStopsWithoutRewardAndWithoutACallbackTheCardStays)
{
    overlay.onClose = nullptr;
    click("breathingBeginButton");
    const qint64 coins = scene.pet.coins();
    click("breathingCloseButton");
    EXPECT_FALSE(scene.breathing.isActive());
    EXPECT_EQ(scene.breathing.currentPhase(), BreathingPhase::idle);
    EXPECT_EQ(scene.pet.coins(), coins);
    EXPECT_TRUE(overlay.isVisible());
}

TEST_F(BreathingOverlayTest, ThePetsLanguageSwitchesTitlePhaseAndButtons)
{
    click("breathingBeginButton");
    scene.pet.setLanguage(AppLanguage::id);
    EXPECT_EQ(childNamed<QLabel>(overlay, "breathingTitle")->text(), "Pernapasan Kotak (4-4-4-4)");
    EXPECT_EQ(overlay.phaseTitle(), title(BreathingPhase::inhale, AppLanguage::id));
    EXPECT_EQ(childNamed<TactileButton>(overlay, "breathingPauseButton")->labelText(), "Jeda");
    EXPECT_EQ(childNamed<TactileButton>(overlay, "breathingFinishButton")->labelText(), "Selesai");
}

TEST(BreathingCountdown, WholeSecondsLeftRoundedUp)
{
    const std::vector<std::pair<double, const char*>> cases{{0.0, "4s"}, {0.05, "4s"}, {0.95, "4s"}, {1.0, "3s"},
                                                            {2.5, "2s"}, {3.95, "1s"}, {4.0, "0s"},  {7.0, "0s"}};
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(BreathingOverlay::countdownText(seconds), expected) << seconds;
}

// Counts paint events per widget, and the area painted on the card itself.
class PaintCounter : public QObject
{
public:
    std::map<QObject*, int> paints;
    QRegion ownRegion;
    QObject* card = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
            if (watched == card)
                ownRegion += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

TEST_F(BreathingOverlayTest, OnTheCoachsTickOnlyTheCircleRepaints)
{
    click("breathingBeginButton");
    run(1);
    QApplication::processEvents();

    PaintCounter counter;
    counter.card = &overlay;
    overlay.installEventFilter(&counter);
    const auto children = overlay.findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(&counter);

    for (int tick = 0; tick < 20; ++tick) {
        run(1);
        QApplication::processEvents();
    }

    EXPECT_GE(counter.paints[overlay.circle()], 10);
    for (QWidget* child : children) {
        if (child != overlay.circle()) {
            EXPECT_EQ(counter.paints[child], 0) << child->objectName().toStdString();
        }
    }
    // The circle paints the card's glass beneath it itself.
    EXPECT_TRUE(counter.ownRegion.isEmpty()) << counter.ownRegion.boundingRect().width();
}

// Records what the circle repaints, one region per paint.
class CirclePaints : public QObject
{
public:
    std::vector<QRegion> regions;
    QRegion last;

    // Paints wait for the window's next frame: waits for the next one, and forgets those before.
    bool waitForOne()
    {
        const bool done = QTest::qWaitFor([this] { return !regions.empty(); }, 2000);
        if (done)
            last = regions.back();
        regions.clear();
        return done;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

TEST_F(BreathingOverlayTest, EachTickRepaintsOnlyWhatMoved)
{
    click("breathingBeginButton");
    settle();
    QWidget* circle = overlay.circle();
    CirclePaints paints;
    circle->installEventFilter(&paints);

    // The in-breath: the glow grows from 140 to 161 points across and repaints the whole circle only when
    // its edge has moved half a pixel, not on each of the 80 ticks.
    int whole = 0;
    while (scene.breathing.currentPhase() == BreathingPhase::inhale) {
        run(1);
        ASSERT_TRUE(paints.waitForOne());
        whole += QRegion(circle->rect()).subtracted(paints.last).isEmpty() ? 1 : 0;
    }
    EXPECT_GE(whole, 1);
    EXPECT_LE(whole, 21);

    // The hold after it: the glow stands still, so a tick repaints a small square at the arc's new end, in
    // each quarter of the ring (away from whole seconds, when the labels change too).
    ASSERT_EQ(scene.breathing.currentPhase(), BreathingPhase::holdIn);
    const QPointF c = QRectF(circle->rect()).center();
    int ticksInHold = 0;
    for (const int tick : {10, 30, 50, 70}) {
        run(tick - 1 - ticksInHold);
        ASSERT_TRUE(paints.waitForOne());
        run(1);
        ticksInHold = tick;
        ASSERT_TRUE(paints.waitForOne());
        const double angle = tick / 80.0 * 2 * M_PI;
        const QPoint end(int(std::lround(c.x() + 55 * std::sin(angle))),
                         int(std::lround(c.y() - 55 * std::cos(angle))));
        const QRect painted = paints.last.boundingRect();
        EXPECT_TRUE(painted.contains(end)) << tick;
        EXPECT_LE(painted.width(), 18) << tick;
        EXPECT_LE(painted.height(), 18) << tick;
    }
}

TEST_F(BreathingOverlayTest, ThePictureBeneathIsTakenForEachLookNotForEachFrame)
{
    auto* circle = static_cast<BackdropWidget*>(overlay.circle());
    CirclePaints paints;
    circle->installEventFilter(&paints);
    click("breathingBeginButton");
    ASSERT_TRUE(paints.waitForOne());
    settle();
    const int taken = circle->backdropsTaken();
    EXPECT_GE(taken, 1);

    // Through the in-breath into the hold: glow steps, arc steps, a new phase and new seconds.
    for (int tick = 0; tick < 100; ++tick) {
        run(1);
        ASSERT_TRUE(paints.waitForOne());
    }
    EXPECT_EQ(circle->backdropsTaken(), taken);

    scene.appearance.setDark(true);
    ASSERT_TRUE(paints.waitForOne());
    EXPECT_GT(circle->backdropsTaken(), taken);

    // A wider card moves the circle over another part of it.
    const int dark = circle->backdropsTaken();
    overlay.resize(overlay.width() + 40, overlay.height());
    ASSERT_TRUE(paints.waitForOne());
    EXPECT_GT(circle->backdropsTaken(), dark);
}

// Where two pictures of one size differ by more than an edge smoothed under another clip can.
QRegion differences(const QImage& a, const QImage& b)
{
    QRegion region;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > 24)
                region += QRect(x, y, 1, 1);
        }
    }
    return region;
}

// The card on a window whose background changes from top to bottom, as the HUD's glass does.
TEST(BreathingOverlayPicture, AfterManyStepsTheScreenIsWhatAFullRepaintShows)
{
    FocusPagesScene scene;
    PaintedWidget window(
        [](QPainter& p, const QRectF& r) {
            QLinearGradient fill(r.topLeft(), r.bottomLeft());
            fill.setColorAt(0, QColor(40, 90, 160));
            fill.setColorAt(1, QColor(230, 200, 120));
            p.fillRect(r, fill);
        },
        nullptr);
    BreathingOverlay overlay(scene.breathing, scene.look, &window);
    scene.follow(overlay);
    overlay.setGeometry(20, 20, 308, overlay.sizeHint().height());
    window.resize(348, overlay.height() + 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QWidget* circle = overlay.circle();
    const QRect inWindow(circle->mapTo(&window, QPoint()), circle->size());
    auto screen = [&window] { return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage(); };

    CirclePaints paints;
    const_cast<QWidget*>(circle)->installEventFilter(&paints);
    auto painted = [&paints] { return paints.waitForOne(); };

    scene.breathing.start();
    int ticks = 0;
    for (const bool dark : {false, true}) {
        scene.appearance.setDark(dark);
        const_cast<QWidget*>(circle)->update();
        ASSERT_TRUE(painted());
        // Into the in-breath, the hold, the out-breath and the last hold, one tick at a time.
        for (const int until : {10, 45, 85, 130, 170, 250}) {
            for (; ticks < until + (dark ? 250 : 0); ++ticks) {
                scene.timers.advanceMs(BreathingEngine::tickMs);
                ASSERT_TRUE(painted()) << ticks;
            }
            // The circle's square only: the dots' spring runs on its own clock.
            const QImage stepped = screen().copy(inWindow);
            const_cast<QWidget*>(circle)->update();
            ASSERT_TRUE(painted());
            const QImage full = screen();
            const QRegion changed = differences(stepped, full.copy(inWindow));
            EXPECT_TRUE(changed.isEmpty())
                << "tick " << ticks << ": " << changed.boundingRect().x() << "," << changed.boundingRect().y() << " "
                << changed.boundingRect().width() << "x" << changed.boundingRect().height();
            // The glass and the window beneath show through the circle's corners, where nothing is drawn.
            for (const int y : {inWindow.top() + 1, inWindow.bottom() - 1}) {
                EXPECT_EQ(full.pixel(inWindow.left() + 1, y), full.pixel(inWindow.left() - 2, y)) << y;
                EXPECT_EQ(full.pixel(inWindow.right() - 1, y), full.pixel(inWindow.right() + 2, y)) << y;
            }
        }
    }

    // A new look of the window beneath shows through the circle too.
    window.setPainter([](QPainter& p, const QRectF& r) { p.fillRect(r, QColor(120, 30, 60)); });
    ASSERT_TRUE(painted());
    const QImage repainted = screen();
    EXPECT_EQ(repainted.pixel(inWindow.left() + 1, inWindow.top() + 1),
              repainted.pixel(inWindow.left() - 2, inWindow.top() + 1));
}

} // namespace
