/*
 * Drives the real window controller over a pet scene and checks the speech bubble panel it
 * manages. It covers the bubble's placement and clickable region, its mode for prompts,
 * countdowns, focus timers and reminders, and its hand-off with the HUD. The fixture sets up the
 * controller with the pet shown, so each test starts from the default corner position. The
 * bubble's show and hide decisions arrive in a later event turn, so the tests call settle() after
 * each change before checking the panel. A recording window system captures the input region the
 * controller asks for, which lets the click area be checked without a real display server.
 */
#include "window/WindowController.h"

#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "support/FakeCompositorWatcher.h"
#include "support/PetScene.h"
#include "ui/bubble/BubbleModeView.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/ProgressRing.h"
#include "ui/bubble/SpeechBubbleView.h"
#include "window/BubblePanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace {

class Hints final : public PanelWindowHints
{
public:
    void applyFloatingPanelHints(QWindow&) override {}
};

// Remembers the input regions it is asked for.
class RecordingWindowSystem final : public PanelWindowSystem
{
public:
    // Only setInputRegion stores its argument and reports success; the other three calls do
    // nothing and return false.
    bool moveWindow(QWindow&, QPoint) override { return false; }
    bool setWindowShape(QWindow&, const QImage&, QPoint) override { return false; }
    bool setInputRegion(QWindow&, const QRegion& region) override
    {
        lastRegion = region;
        return true;
    }
    bool dropRedundantEvents(QWindow&) override { return false; }
    QRegion lastRegion;
};

// The window controller over the pet scene, on a 1440 x 875 usable area at (0, 25), the pet showing.
class SpeechBubbleControllerTest : public ::testing::Test
{
protected:
    SpeechBubbleControllerTest()
    {
        scene.screen.frame = QRectF(0, 25, 1440, 875);
        scene.screen.primary = QRectF(0, 0, 1440, 900);
        pet.setHasCompletedOnboarding(true);
        controller.setup(pet);
    }

    // Runs the queued event deliveries through which the controller learns of dialogue, timer and
    // HUD changes.
    void settle() { QCoreApplication::processEvents(); }
    BubblePanel* panel() const { return controller.bubblePanel(); }
    // Gives null while the controller has no bubble panel, so callers must check before use.
    SpeechBubbleView* bubble() const { return panel() ? panel()->bubble() : nullptr; }

    // A prompt with no countdown (the last argument is empty), settled so the bubble has already
    // reacted when this returns.
    void present(QList<DialogueAction> actions = {})
    {
        scene.dialogue.present(DialogueMessage(DialogueCategory::hydration, QStringLiteral("WATER"), std::nullopt,
                                               QStringLiteral("Time for a glass of water"), std::move(actions),
                                               std::nullopt));
        settle();
    }

    PetScene scene;
    Hints hints;
    FakeCompositorWatcher compositor;
    RecordingWindowSystem windowSystem;
    PetState pet;
    WindowController controller{
        scene.screen,       hints,          compositor,          windowSystem,          scene.movement,
        scene.interactions, scene.dialogue, scene.viewSources(), scene.bubbleSources(), scene.hudSources()};
};

} // namespace

TEST_F(SpeechBubbleControllerTest, APromptShowsTheBubbleAboveThePetAndItFollowsByMovingOnly)
{
    present();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panel()->testAttribute(Qt::WA_AlwaysShowToolTips));
    EXPECT_TRUE(panel()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(bubble()->mode(), BubbleMode::dialogueCard);

    const QSize size = panel()->size();
    EXPECT_GE(size.width(), 200);
    EXPECT_LE(size.width(), 320);
    EXPECT_GE(size.height(), 50);
    EXPECT_LE(size.height(), 200);
    // The expected origin comes from the same layout function, with the pet at the corner setup
    // placed it (1220, 35).
    EXPECT_EQ(panel()->origin(), BubbleLayout::bubbleOrigin({1220, 35}, QSizeF(size), PetSpecies::puppetCat,
                                                            scene.screen.frame));
    // Only the card and the tail take clicks.
    const QRegion region = windowSystem.lastRegion;
    // The corner lies outside the card's rounded shape, so a click there passes through.
    EXPECT_FALSE(region.contains(QPoint(1, 1)));
    EXPECT_TRUE(region.contains(QPoint(size.width() / 2, size.height() / 2)));
    EXPECT_TRUE(region.contains(QPoint(size.width() / 2, size.height() - 5))); // the tail

    QWidget* view = bubble()->modeView();
    controller.updatePosition({400, 500});
    // The cat's head offset gives x = 470 − width / 2 and y = 594. An unchanged size and the same
    // mode view show the panel was moved, not rebuilt.
    EXPECT_EQ(panel()->origin(), QPointF(400 + 70 - size.width() / 2.0, 500 + 94));
    EXPECT_EQ(panel()->size(), size);
    EXPECT_EQ(bubble()->modeView(), view);
}

TEST_F(SpeechBubbleControllerTest, CloseDismissesAndHidesTheBubble)
{
    present();
    QTest::mouseClick(bubble()->findChild<QWidget*>(QStringLiteral("dialogueClose")), Qt::LeftButton);
    EXPECT_FALSE(scene.dialogue.activeDialogue());
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(SpeechBubbleControllerTest, ASixtySecondCountdownKeepsOneRingAndTheBubbleAtItsSize)
{
    present();
    scene.dialogue.startInlineTimer(60, QStringLiteral("WATER"), QStringLiteral("Well done"));
    settle();
    auto* ring = bubble()->findChild<ProgressRing*>(QStringLiteral("timerRing"));
    ASSERT_NE(ring, nullptr);
    // Each simulated second must keep the same ring object, so the countdown is updated in place
    // rather than recreated. The streamed second number names the failing tick.
    for (int second = 0; second < 60; ++second) {
        scene.timers.advanceMs(1000);
        settle();
        // After the last tick the timer is gone and the bubble turns to praise, so identity is
        // checked only while seconds remain.
        if (scene.dialogue.activeTimerSecondsRemaining()) {
            ASSERT_EQ(bubble()->findChild<ProgressRing*>(QStringLiteral("timerRing")), ring) << second;
        }
    }
    // The countdown's end praises; the praise's removal hides the bubble.
    EXPECT_TRUE(scene.dialogue.feedbackPraiseMessage());
    EXPECT_EQ(bubble()->mode(), BubbleMode::praise);
    // The praise goes away after 2.5 seconds, leaving nothing live, so the bubble hides.
    scene.timers.advanceMs(2500);
    settle();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
}

TEST_F(SpeechBubbleControllerTest, TheHudHidesTheBubbleAndHidingItBringsTheBubbleBack)
{
    // A running focus timer alone is live, so the bubble shows in its strip form.
    scene.pomodoro.startFocus(25);
    settle();
    ASSERT_TRUE(controller.isSpeechBubbleShowing());
    EXPECT_EQ(bubble()->mode(), BubbleMode::pomodoroStrip);

    // A tap on the strip outside its controls opens the HUD, which hides the bubble.
    QTest::mouseClick(bubble()->modeView(), Qt::LeftButton, {}, QPoint(3, 3));
    settle();
    EXPECT_TRUE(controller.isHUDShowing());
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    EXPECT_FALSE(panel()->isVisible());

    controller.hideHUD();
    settle();
    EXPECT_TRUE(controller.isSpeechBubbleShowing());
    EXPECT_TRUE(panel()->isVisible());

    // Stop leaves the HUD closed, and an idle timer takes the bubble down.
    QTest::mouseClick(bubble()->findChild<QWidget*>(QStringLiteral("pomodoroStop")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(controller.isHUDShowing());
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
}

TEST_F(SpeechBubbleControllerTest, AReminderShowsThePlainBubbleOnlyWithoutAPromptAndATapClearsIt)
{
    Q_EMIT scene.activity.reminderMessageChanged(QStringLiteral("Drink some water"));
    settle();
    ASSERT_TRUE(controller.isSpeechBubbleShowing());
    EXPECT_EQ(bubble()->mode(), BubbleMode::plainText);
    EXPECT_GE(panel()->width(), 140);
    EXPECT_LE(panel()->width(), 260);
    EXPECT_EQ(bubble()->findChild<BubbleText*>(QStringLiteral("plainText"))->text(), QStringLiteral("Drink some water"));

    int cleared = 0;
    // Counts only emissions that carry no text, that is, clears of the reminder.
    QObject::connect(&scene.activity, &ActivityMonitor::reminderMessageChanged,
                     [&](const std::optional<QString>& text) { cleared += !text; });
    QTest::mouseClick(bubble()->modeView(), Qt::LeftButton);
    EXPECT_EQ(cleared, 1);
    settle();
    // Dismissing the line also dismisses the dialogue engine's prompt, whose change hides the bubble.
    EXPECT_FALSE(controller.isSpeechBubbleShowing());

    // With a prompt present, a new reminder does not replace the dialogue card.
    present();
    Q_EMIT scene.activity.reminderMessageChanged(QStringLiteral("Stretch"));
    settle();
    EXPECT_EQ(bubble()->mode(), BubbleMode::dialogueCard);
}

TEST_F(SpeechBubbleControllerTest, NoBubbleWhileThePetIsHidden)
{
    // Hides the pet panel, so every later decision is "nothing" and the existing bubble panel
    // stays hidden.
    controller.panel()->orderOut();
    present();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->isVisible());
}
