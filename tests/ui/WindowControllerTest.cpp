#include "window/WindowController.h"

#include "engine/DialogueEngine.h"
#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "support/FakeCompositorWatcher.h"
#include "support/PetScene.h"
#include "support/WaitUntil.h"
#include "ui/hud/PetHUDView.h"
#include "window/BubblePanel.h"
#include "window/HUDPanel.h"
#include "window/PetPanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWindow>

namespace {

class CountingHints final : public PanelWindowHints
{
public:
    int applied = 0;
    void applyFloatingPanelHints(QWindow&) override { ++applied; }
};

// A controller over a 1440 x 875 usable area at (0, 25) and an engine whose loops do not run.
class WindowControllerTest : public ::testing::Test
{
protected:
    WindowControllerTest()
    {
        screen.frame = QRectF(0, 25, 1440, 875);
        screen.primary = QRectF(0, 0, 1440, 900);
        pet.setHasCompletedOnboarding(true);
    }

    PetScene scene;
    FakeScreenGeometry& screen = scene.screen;
    CountingHints hints;
    FakeCompositorWatcher compositor;
    MovementEngine& engine = scene.movement;
    PetUIViewModel& model = scene.uiModel;
    NoPanelWindowSystem windowSystem;
    WindowController controller{screen,
                                hints,
                                compositor,
                                windowSystem,
                                engine,
                                scene.interactions,
                                scene.dialogue,
                                scene.viewSources(),
                                scene.bubbleSources(),
                                scene.hudSources()};
    PetState pet;
};

} // namespace

TEST_F(WindowControllerTest, SetupPlacesTheVisiblePanelNearTheBottomRightAndHandsItToTheEngine)
{
    controller.setup(pet);
    PetPanel* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->origin(), QPointF(1220, 35));
    EXPECT_EQ(panel->size(), QSize(140, 140));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(hints.applied, 1);
    EXPECT_EQ(engine.windowOrigin(), QPointF(1220, 35));
    EXPECT_TRUE(panel->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));

    // Every physics report moves the panel.
    engine.setWindowOrigin({700, 25});
    engine.stepPhysics();
    EXPECT_EQ(panel->origin(), engine.windowOrigin());
}

TEST_F(WindowControllerTest, WithoutOnboardingThePanelWaitsHiddenForShowPet)
{
    pet.setHasCompletedOnboarding(false);
    controller.setup(pet);
    PetPanel* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    controller.updatePosition({300, 25});
    EXPECT_EQ(panel->origin(), QPointF(300, 25));

    const qsizetype before = scene.particles.particles().size();
    controller.showPet();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    EXPECT_NEAR(engine.aiDecisionCountdown(), 3, 1e-9);
    EXPECT_EQ(scene.particles.particles().size(), before + 5 + 4); // sparkles and hearts
}

TEST_F(WindowControllerTest, NoScreenMeansNoPanelButTheStateIsKept)
{
    screen.frame.reset();
    controller.setup(pet);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(engine.onWindowPositionUpdate);
    controller.showPet(); // nothing to show; must not crash
    controller.setGhostMode(true);
    EXPECT_TRUE(pet.isGhostMode());
}

// The drag-start origin used to be "(0, 0) means no drag": a pet dragged from the screen's corner then took
// every later change as a fresh start and ran away from the pointer.
TEST_F(WindowControllerTest, DragsAddEachTranslationToTheStartOriginEvenAtTheCorner)
{
    controller.setup(pet);
    controller.updatePosition({0, 0});
    ASSERT_EQ(controller.panel()->origin(), QPointF(0, 0));
    EXPECT_FALSE(controller.dragStartOrigin());

    controller.handleDragChanged({10, 5});
    EXPECT_EQ(controller.dragStartOrigin(), QPointF(0, 0));
    EXPECT_EQ(controller.panel()->origin(), QPointF(10, 5));
    controller.handleDragChanged({40, 30});
    EXPECT_EQ(controller.panel()->origin(), QPointF(40, 30));
    EXPECT_EQ(engine.windowOrigin(), QPointF(40, 30));

    controller.handleDragEnded({40, 30}, {0, 0});
    EXPECT_FALSE(controller.dragStartOrigin());
    // The next drag starts from where the panel is now.
    controller.handleDragChanged({-5, 0});
    EXPECT_EQ(controller.panel()->origin(), QPointF(35, 30));
}

// A pointer moved without raw motion (a warp) is where the pet goes, not where it was last seen.
TEST_F(WindowControllerTest, SummonReadsThePointerAfresh)
{
    controller.setup(pet);
    screen.pointer = QPointF(100, 100);
    screen.freshPointer = QPointF(500, 300);
    controller.summonToCursor();
    EXPECT_EQ(controller.panel()->origin(), QPointF(430, 230));
}

TEST_F(WindowControllerTest, SummonCentresThePetOnThePointerAndStopsAnyToss)
{
    controller.setup(pet);
    screen.pointer = QPointF(500, 300);
    engine.setVelocity({6, -4});
    controller.summonToCursor();
    EXPECT_EQ(controller.panel()->origin(), QPointF(430, 230));
    EXPECT_EQ(engine.windowOrigin(), QPointF(430, 230));
    EXPECT_EQ(engine.velocity(), QPointF(0, 0));
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    EXPECT_NEAR(engine.aiDecisionCountdown(), 2, 1e-9);

    // Off every screen too: no bound is applied.
    screen.pointer = QPointF(-200, 5000);
    controller.summonToCursor();
    EXPECT_EQ(engine.windowOrigin(), QPointF(-270, 4930));
}

TEST_F(WindowControllerTest, GhostModeFollowsThePetStateWithoutHidingThePanel)
{
    pet.setIsGhostMode(true);
    controller.setup(pet);
    PetPanel* panel = controller.panel();
    EXPECT_TRUE(panel->ignoresMouseEvents());
    ASSERT_NE(panel->windowHandle(), nullptr);
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));

    pet.setIsGhostMode(false);
    EXPECT_FALSE(panel->ignoresMouseEvents());
    EXPECT_FALSE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));

    controller.setGhostMode(true);
    EXPECT_TRUE(pet.isGhostMode());
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(WindowControllerTest, GhostModeBeforeSetupChangesNothing)
{
    controller.setGhostMode(true);
    EXPECT_FALSE(pet.isGhostMode());
}

TEST_F(WindowControllerTest, ToggleHudTwiceInOneTurnShowsThenHides)
{
    controller.setup(pet);
    std::vector<bool> flags;
    QObject::connect(&model, &PetUIViewModel::isShowingHUDChanged, &model, [&](bool v) { flags.push_back(v); });
    controller.toggleHUD();
    controller.toggleHUD();
    EXPECT_FALSE(controller.isHUDShowing());
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isHUDShowing());
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST_F(WindowControllerTest, TheViewModelsHudFlagIsTheControllersAndTheBubbleFollowsItInALaterTurn)
{
    controller.setup(pet);
    controller.showInteractiveSpeechBubble();
    model.setIsShowingHUD(true);
    EXPECT_TRUE(controller.isHUDShowing());
    EXPECT_TRUE(controller.isSpeechBubbleShowing()); // delivered in a later turn
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    model.setIsShowingHUD(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isHUDShowing());
}

TEST_F(WindowControllerTest, TheBubbleFollowsTheDialogueEnginesPromptCountdownAndPraiseInALaterTurn)
{
    controller.setup(pet);
    DialogueEngine& dialogue = scene.dialogue;
    dialogue.present(DialogueMessage(DialogueCategory::eyeRest, QStringLiteral("EYES"), std::nullopt,
                                     QStringLiteral("Look away"), {}, 20.0));
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isSpeechBubbleShowing());

    // The HUD wins while it shows; hiding it brings the prompt's bubble back.
    model.setIsShowingHUD(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    model.setIsShowingHUD(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isSpeechBubbleShowing());

    // A praise without a prompt keeps it up until its removal.
    dialogue.dismiss();
    dialogue.showPraise(QStringLiteral("Nice"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isSpeechBubbleShowing());
    scene.timers.advance(2.5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
}

TEST_F(WindowControllerTest, ARunningStretchKeepsTheBubbleUpUntilItIsCancelled)
{
    controller.setup(pet);
    scene.stretch.startSession();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isSpeechBubbleShowing());
    scene.stretch.cancelSession();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
}

TEST_F(WindowControllerTest, ThePetHoldsStillWhileTheHudOrABubbleWithButtonsShows)
{
    controller.setup(pet);
    EXPECT_FALSE(engine.holdsWandering());

    engine.triggerAction(PetAction::walk, 5);
    controller.showHUD();
    EXPECT_TRUE(engine.holdsWandering());
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    controller.hideHUD();
    EXPECT_FALSE(engine.holdsWandering());

    // A prompt has buttons; the praise after it has none.
    DialogueEngine& dialogue = scene.dialogue;
    dialogue.present(DialogueMessage(DialogueCategory::eyeRest, QStringLiteral("EYES"), std::nullopt,
                                     QStringLiteral("Look away"), {}, 20.0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.holdsWandering());
    dialogue.dismiss();
    dialogue.showPraise(QStringLiteral("Nice"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller.isSpeechBubbleShowing());
    EXPECT_FALSE(engine.holdsWandering());
    scene.timers.advance(2.5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isSpeechBubbleShowing());
    EXPECT_FALSE(engine.holdsWandering());

    // The HUD flag set from elsewhere (the menu) holds it too.
    model.setIsShowingHUD(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.holdsWandering());
}

TEST_F(WindowControllerTest, OnASecondMonitorThePanelsStayOnThePetsMonitor)
{
    // The primary 1440 x 900 and a 1280 x 720 monitor to its right, each with a 25-point bottom panel.
    screen.screens = {{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)},
                      {QRectF(1440, 0, 1280, 720), QRectF(1440, 25, 1280, 695)}};
    controller.setup(pet);
    controller.updatePosition({2500, 25});
    controller.showHUD();
    const QRect hud(QPoint(0, 0), controller.hudPanel()->size());
    const QPointF origin = controller.hudPanel()->origin();
    // Kept 12 points from the second monitor's right edge; its 720 points are too short for above or below.
    EXPECT_LE(origin.x() + hud.width(), 1440 + 1280 - 12);
    EXPECT_GE(origin.x(), 1440 + 12);
    EXPECT_EQ(origin, QPointF(2500 - 8 - 364, 35));

    // The bubble over a pet on the second monitor near its top flips below by that monitor's top.
    controller.hideHUD();
    controller.updatePosition({2000, 600});
    controller.showInteractiveSpeechBubble();
    const QPointF bubble = controller.bubblePanel()->origin();
    EXPECT_LT(bubble.y(), 600);
}

// A compositor may stop, crash or start while the pet runs: every panel, shown or hidden, changes form at
// once, cut to what it shows without one and given its whole window back with one.
TEST_F(WindowControllerTest, EveryPanelFollowsACompositorThatStopsAndStartsAgain)
{
    controller.setup(pet);
    PetPanel* petPanel = controller.panel();
    scene.dialogue.present(DialogueMessage(DialogueCategory::eyeRest, QStringLiteral("EYES"), std::nullopt,
                                           QStringLiteral("Look away"), {}, std::nullopt));
    QCoreApplication::processEvents();
    BubblePanel* bubble = controller.bubblePanel();
    ASSERT_TRUE(bubble->isVisible());
    const QPoint bubbleCentre(bubble->width() / 2, bubble->height() / 2);
    EXPECT_TRUE(bubble->mask().isEmpty());

    compositor.set(false);
    EXPECT_FALSE(petPanel->isComposited());
    EXPECT_FALSE(bubble->mask().isEmpty());
    EXPECT_TRUE(bubble->mask().contains(bubbleCentre));
    EXPECT_FALSE(bubble->mask().contains(QPoint(1, 1)));
    // The pet (no art here: an empty figure) is cut on the frame drawn for the change, not on its next step.
    EXPECT_TRUE(waitUntil([&] { return !petPanel->mask().isEmpty(); }));
    EXPECT_FALSE(petPanel->mask().contains(QPoint(2, 2)));

    compositor.set(true);
    EXPECT_TRUE(bubble->mask().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return petPanel->mask().isEmpty(); }));

    // The HUD: cut to its card while shown, and not left cut by a compositor that starts while it is hidden.
    controller.showHUD();
    HUDPanel* hud = controller.hudPanel();
    ASSERT_TRUE(hud->isVisible());
    const QRect card = controller.hudView()->cardRect().translated(controller.hudView()->pos());
    EXPECT_TRUE(hud->mask().isEmpty());
    compositor.set(false);
    EXPECT_TRUE(hud->mask().contains(card.center()));
    EXPECT_FALSE(hud->mask().contains(QPoint(1, 1)));
    controller.hideHUD();
    compositor.set(true);
    controller.showHUD();
    EXPECT_TRUE(hud->mask().isEmpty());
}
