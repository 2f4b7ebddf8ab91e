#include "ui/hud/BreathingOverlay.h"

#include "ui/hud/FocusPagesScene.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>

#include <map>

namespace {

class BreathingOverlayTest : public ::testing::Test
{
protected:
    BreathingOverlayTest()
    {
        overlay.onClose = [this] { ++closes; };
        overlay.resize(308, overlay.sizeHint().height());
        overlay.show();
    }

    bool shown(const char* name) const { return childNamed<QWidget>(overlay, name)->isVisibleTo(&overlay); }
    void click(const char* name) { QTest::mouseClick(childNamed<QWidget>(overlay, name), Qt::LeftButton); }
    // Runs the coach for `ticks` ticks.
    void run(int ticks) { scene.timers.advanceMs(qint64(ticks) * BreathingEngine::tickMs); }

    FocusPagesScene scene;
    BreathingOverlay overlay{scene.breathing, scene.pet, scene.appearance};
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
    // The card paints only the glass behind the circle.
    EXPECT_TRUE(QRegion(overlay.circle()->geometry()).contains(counter.ownRegion.boundingRect()));
}

} // namespace
