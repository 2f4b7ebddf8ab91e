/*
 * Checks where the HUD is placed beside the pet using a table of cases. It then drives a
 * WindowController, built over PetScene fakes, to show, hide and toggle the HUD panel, keep its
 * view across hides, and hand the keyboard to its fields and game only on demand. Each fixture
 * builds a fresh scene and sets the screen and pet before setup. The game and keyboard tests run
 * on the scene's fake timers, random source and keyboard counters, so only waitUntil spends real
 * time.
 */
#include "window/WindowController.h"

#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "support/FakeCompositorWatcher.h"
#include "support/NamedCases.h"
#include "support/PetScene.h"
#include "support/WaitUntil.h"
#include "engine/MiniGameViewModel.h"
#include "ui/hud/MiniGameView.h"
#include "ui/hud/PetHUDView.h"
#include "window/HUDPanel.h"
#include "window/PetPanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// One row of the placement table: the pet's origin, the usable frame (none means no screen bounds)
// and the HUD origin expected.
struct PlacementCase
{
    const char* name;
    QPointF pet;
    std::optional<QRectF> frame;
    QPointF hud;
};

class HUDPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(HUDPlacementTest, PlacesTheHudBesideThePet)
{
    const PlacementCase& c = GetParam();
    // The size passed is the one the panel takes when shown, so the table and the fixture tests
    // agree.
    EXPECT_EQ(WindowController::hudOrigin(c.pet, QSizeF(364, 556), c.frame), c.hud);
}

// Usable areas under a top bar: 1440 x 900 less 25 points, and 1280 x 720 less 30.
const QRectF kFrame(0, 25, 1440, 875);
const QRectF kSmall(0, 30, 1280, 690);

// With the frame, x is held 12 points from either edge. A pet at 1220 would put the HUD at 1108,
// whose right end, 1472, is past 1428 = 1440 - 12, so x becomes 1064. Above the pet is y + 148: a
// pet at 186 puts the HUD's top at 186 + 148 + 556 = 890, the last that passes under the frame's
// top at 900. At 187 the top would be 891, so the HUD goes beside instead.
INSTANTIATE_TEST_SUITE_P(
    Origins, HUDPlacementTest,
    ::testing::Values(PlacementCase{"start_origin_kept_off_the_right_edge", {1220, 35}, kFrame, {1064, 183}},
                      PlacementCase{"middle_fits_neither_way_stands_right_of_the_pet", {600, 400}, kFrame, {748, 192}},
                      PlacementCase{"near_the_top_goes_below_the_pet", {700, 760}, kFrame, {588, 196}},
                      PlacementCase{"left_corner_keeps_twelve_points", {0, 25}, kFrame, {12, 173}},
                      PlacementCase{"just_fits_under_the_top", {700, 186}, kFrame, {588, 334}},
                      PlacementCase{"one_point_more_goes_beside_kept_above_the_bottom", {700, 187}, kFrame, {848, 35}},
                      PlacementCase{"fits_below_goes_below", {700, 600}, kFrame, {588, 36}},
                      // 1280 x 720 with a 30-point panel: 556 + 140 + 8 fits neither above nor below.
                      PlacementCase{"small_screen_start_origin_left_of_the_pet", {1060, 40}, kSmall, {688, 40}},
                      PlacementCase{"small_screen_left_edge_right_of_the_pet", {0, 40}, kSmall, {148, 40}},
                      PlacementCase{"small_screen_pet_up_high_level_with_it", {500, 300}, kSmall, {648, 92}},
                      PlacementCase{"narrow_frame_left_margin_wins", {100, 100}, QRectF(0, 25, 300, 875), {12, 248}},
                      PlacementCase{"no_screen_no_bounds", {1220, 35}, std::nullopt, {1108, 183}}),
    caseName);

// Ignores the window it is given, so the panel's flags and attributes here come only from the
// controller.
class CountingHints final : public PanelWindowHints
{
public:
    void applyFloatingPanelHints(QWindow&) override {}
};

// The controller over a 1440 x 875 usable area at (0, 25).
class HUDPanelTest : public ::testing::Test
{
protected:
    // Onboarding and the name are set before setup, so the controller starts over a finished pet
    // whose saved name, Mochi, is what the settings field is reset to.
    HUDPanelTest()
    {
        scene.screen.frame = kFrame;
        scene.screen.primary = QRectF(0, 0, 1440, 900);
        scene.pet.setHasCompletedOnboarding(true);
        scene.pet.setName(QStringLiteral("Mochi"));
        controller.setup(scene.pet);
    }

    HUDPanel* panel() const { return controller.hudPanel(); }

    PetScene scene;
    CountingHints hints;
    FakeCompositorWatcher compositor;
    NoPanelWindowSystem windowSystem;
    // Declared last: members are built in declaration order, so everything it takes by reference
    // already exists.
    WindowController controller{
        scene.screen,       hints,          compositor,          windowSystem,          scene.movement,
        scene.interactions, scene.dialogue, scene.viewSources(), scene.bubbleSources(), scene.hudSources()};
};

TEST_F(HUDPanelTest, ShowPlacesTheHudOverThePetAndItFollowsADrag)
{
    controller.showHUD();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(scene.uiModel.isShowingHUD());
    EXPECT_EQ(panel()->size(), QSize(364, 556));
    // The pet starts at (1220, 35).
    EXPECT_EQ(panel()->origin(), QPointF(1064, 183));
    // Showing must not activate the panel, and the panel refuses focus until something asks for
    // it.
    EXPECT_FALSE(panel()->testAttribute(Qt::WA_ShowWithoutActivating) == false);
    EXPECT_TRUE(panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // The pet moves to 600, so the HUD sits at 600 - 112 = 488, inside the frame with no clamp. At
    // y 760 there is no room above, so the HUD goes below at 760 - 556 - 8 = 196.
    controller.handleDragChanged(QPointF(-620, 0));
    EXPECT_EQ(panel()->origin(), QPointF(488, 183));
    controller.handleDragChanged(QPointF(-620, 725));
    EXPECT_EQ(panel()->origin(), QPointF(488, 196)); // near the top: below the pet
}

TEST_F(HUDPanelTest, CloseButtonClearsTheFlagAndHidesThePanel)
{
    controller.showHUD();
    QTest::mouseClick(panel()->findChild<QWidget*>(QStringLiteral("hudClose")), Qt::LeftButton);
    EXPECT_FALSE(scene.uiModel.isShowingHUD());
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(HUDPanelTest, ThePanelFollowsTheFlagWhoeverSetsIt)
{
    // Events are run before each check so any reaction queued to the flag change has landed.
    scene.uiModel.setIsShowingHUD(true);
    QCoreApplication::processEvents();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    scene.uiModel.setIsShowingHUD(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel()->isVisible());

    // Two toggles in one turn: shown, then hidden, one panel.
    controller.toggleHUD();
    controller.toggleHUD();
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene.uiModel.isShowingHUD());
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(HUDPanelTest, TheViewIsBuiltOnceAndKeepsTheSettingsTabAcrossHideAndShow)
{
    controller.showHUD();
    PetHUDView* view = controller.hudView();
    scene.hudModel.setSelectedTab(HUDTab::settings);
    auto* field = panel()->findChild<QLineEdit*>(QStringLiteral("settingsNameField"));
    ASSERT_NE(field, nullptr);
    scene.hudModel.setPetNameInput(QStringLiteral("typed, not saved"));
    controller.hideHUD();
    controller.showHUD();
    EXPECT_EQ(controller.hudView(), view);
    EXPECT_EQ(panel()->findChild<QLineEdit*>(QStringLiteral("settingsNameField")), field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(scene.hudModel.selectedTab(), HUDTab::settings);
    // The tab survives the hide, but showing resets the unsaved input to the pet's stored name.
    EXPECT_EQ(scene.hudModel.petNameInput(), QStringLiteral("Mochi"));

    // Showing again while shown starts the showing again.
    scene.hudModel.setPetNameInput(QStringLiteral("again"));
    controller.showHUD();
    EXPECT_EQ(scene.hudModel.petNameInput(), QStringLiteral("Mochi"));
}

TEST_F(HUDPanelTest, HidingTheHudStopsARunningGame)
{
    // The fake timer count; a running game adds exactly one, and hiding must remove it.
    const qsizetype before = scene.timers.pendingCount();
    scene.hudModel.setSelectedTab(HUDTab::custom);
    scene.hudModel.setCollectionSubTab(CollectionSubTab::game);
    controller.showHUD();
    // The game starts with the first press in its field.
    QTest::mousePress(panel()->findChild<QWidget*>(QStringLiteral("gameField")), Qt::LeftButton);
    EXPECT_EQ(scene.timers.pendingCount(), before + 1);
    // While it runs the panel has the keyboard for the arrows.
    EXPECT_TRUE(panel()->acceptsFocusOnDemand());
    controller.hideHUD();
    EXPECT_EQ(scene.timers.pendingCount(), before);
    EXPECT_FALSE(panel()->acceptsFocusOnDemand());
}

TEST_F(HUDPanelTest, APressedTextFieldTakesTheFocusAndGivesItBackOnHide)
{
    scene.hudModel.setSelectedTab(HUDTab::settings);
    controller.showHUD();
    auto* field = panel()->findChild<QLineEdit*>(QStringLiteral("settingsNameField"));
    QTest::mouseClick(panel()->findChild<QWidget*>(QStringLiteral("hudTab_care")), Qt::LeftButton);
    // Clicking a tab gives no focus; only pressing a text field does.
    EXPECT_FALSE(panel()->acceptsFocusOnDemand());
    scene.hudModel.setSelectedTab(HUDTab::settings);
    QTest::mousePress(field, Qt::LeftButton);
    EXPECT_TRUE(panel()->acceptsFocusOnDemand());
    // Taking focus also clears WindowDoesNotAcceptFocus, and hiding sets it again.
    EXPECT_FALSE(panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    controller.hideHUD();
    EXPECT_FALSE(panel()->acceptsFocusOnDemand());
    EXPECT_TRUE(panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

// The window that had the keyboard is noted when the name field or a game takes it, and gets it back when
// the name is saved with Return or with the button or left with Escape, and when the game is over (Escape does
// not end the game's hold).
TEST_F(HUDPanelTest, TheKeyboardGoesBackAfterReturnSaveEscapeAndGameOver)
{
    scene.hudModel.setSelectedTab(HUDTab::settings);
    controller.showHUD();
    auto* field = panel()->findChild<QLineEdit*>(QStringLiteral("settingsNameField"));
    ASSERT_NE(field, nullptr);
    struct Case
    {
        const char* way;
        std::function<void()> finish;
    };
    const Case cases[] = {
        {"Return", [&] { QTest::keyClick(field, Qt::Key_Return); }},
        {"Save",
         [&] { QTest::mouseClick(panel()->findChild<QWidget*>(QStringLiteral("settingsNameSave")), Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(field, Qt::Key_Escape); }},
    };
    // Counts presses. Each press notes the previous keyboard holder once and each finish returns
    // it once, so between the two steps returned is one behind noted.
    int taken = 0;
    for (const Case& c : cases) {
        QTest::mousePress(field, Qt::LeftButton);
        ++taken;
        // Focus arrives through the event loop, hence the wait rather than an immediate check.
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); })) << c.way;
        EXPECT_EQ(scene.keyboard.noted, taken) << c.way;
        EXPECT_EQ(scene.keyboard.returned, taken - 1) << c.way;
        // Emptied: an empty name is not saved, so nothing is left stored for the next test.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        c.finish();
        EXPECT_EQ(scene.keyboard.returned, taken) << c.way;
        // The keyboard is handed back from the HUD panel's own window.
        EXPECT_EQ(scene.keyboard.lastWindow, panel()->windowHandle()) << c.way;
        EXPECT_FALSE(panel()->acceptsFocusOnDemand()) << c.way;
    }

    scene.hudModel.setSelectedTab(HUDTab::custom);
    scene.hudModel.setCollectionSubTab(CollectionSubTab::game);
    auto* gameField = panel()->findChild<QWidget*>(QStringLiteral("gameField"));
    // A press in the game field notes the holder again, like a press in the name field.
    QTest::mousePress(gameField, Qt::LeftButton);
    EXPECT_EQ(scene.keyboard.noted, taken + 1);
    // Escape here must not end the game's hold; only game over returns the keyboard.
    QTest::keyClick(gameField, Qt::Key_Escape);
    MiniGameViewModel* game = panel()->findChild<MiniGameView*>()->game();
    // At most ten rounds. Each round moves the basket to 0, queues three values in the fake random
    // source and advances the fake timers 2800 ms, checking before each advance that the keyboard
    // is still held.
    for (int i = 0; i < 10 && !game->isGameOver(); ++i) {
        game->moveBasket(0);
        scene.random.push(0.0);
        scene.random.push(0.125);
        scene.random.push(1.0);
        EXPECT_EQ(scene.keyboard.returned, taken) << "the game gave the keyboard back while it ran";
        scene.timers.advanceMs(70 * 40);
    }
    ASSERT_TRUE(game->isGameOver());
    EXPECT_EQ(scene.keyboard.returned, taken + 1);
}

// A page first built while the HUD is up: its text field and its game still take the keyboard on demand.
TEST_F(HUDPanelTest, AFieldOnAPageBuiltWhileTheHudIsUpTakesTheFocus)
{
    struct Case
    {
        HUDTab tab;
        const char* field;
    };
    scene.hudModel.setCollectionSubTab(CollectionSubTab::game);
    // The panel opens on care each time, so the settings and game pages are first built only after
    // the panel is up.
    for (const Case& c : {Case{HUDTab::settings, "settingsNameField"}, Case{HUDTab::custom, "gameField"}}) {
        scene.hudModel.setSelectedTab(HUDTab::care);
        controller.showHUD();
        // Pages are built on first selection, not when the view is made.
        EXPECT_EQ(controller.hudView()->page(c.tab), nullptr) << c.field;
        scene.hudModel.setSelectedTab(c.tab);
        auto* field = panel()->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr) << c.field;
        QTest::mousePress(field, Qt::LeftButton);
        EXPECT_TRUE(panel()->acceptsFocusOnDemand()) << c.field;
        controller.hideHUD();
        EXPECT_FALSE(panel()->acceptsFocusOnDemand()) << c.field;
    }
}

TEST_F(HUDPanelTest, TheInputRegionIsTheCard)
{
    controller.showHUD();
    // The card that takes input is 340 wide inside the 364-point panel, at least 12 in from its
    // left and within its 556-point height.
    const QRect card = controller.hudView()->cardRect();
    EXPECT_EQ(card.width(), 340);
    EXPECT_GE(card.left(), 12);
    EXPECT_LE(card.bottom(), 556);
}

} // namespace
