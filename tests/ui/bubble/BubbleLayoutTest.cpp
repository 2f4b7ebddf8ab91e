/*
 * Table-driven checks of the bubble layout functions: where the bubble stands over a pet panel,
 * how a measured size is bounded and rounded for each form, which show or hide decision a
 * situation gives, and where the tail points. All placements are in a y-up frame: "above" means a
 * larger y, and the usable area runs from y 25 to 900. The shown bubbles centre on the panel's
 * middle, 70 points right of its origin. The cat case traces as x = 1220 + 70 − 240 / 2 = 1170 and
 * y = 35 + 94 = 129.
 */
#include "window/BubbleLayout.h"

#include "support/NamedCases.h"

#include <gtest/gtest.h>

using namespace BubbleLayout;

namespace {

// The usable area of a 1440 x 900 screen under a 25-point bar at the bottom: x 0 to 1440, y 25 to 900.
const QRectF kFrame(0, 25, 1440, 875);

// One placement row. The pet's panel origin and the bubble size go in, and the expected bubble
// origin comes out.
struct PlacementCase
{
    const char* name;
    QPointF pet;
    QSizeF size;
    // With no species, the cat's head height is used (noPetStateUsesTheCatsHead: 100 + 94 = 194).
    std::optional<PetSpecies> species;
    // With no frame, nothing is clamped (noScreenNoBounds: −100 + 70 − 120 = −150 stays negative).
    std::optional<QRectF> frame;
    QPointF origin;
};

class BubblePlacement : public ::testing::TestWithParam<PlacementCase>
{};

// One sizing row: `fitting` is the content's measured size and `size` the panel size expected for
// that form.
struct SizeCase
{
    const char* name;
    Form form;
    QSizeF fitting;
    QSize size;
};

class BubbleSize : public ::testing::TestWithParam<SizeCase>
{};

struct DecisionCase
{
    const char* name;
    Situation situation;
    Decision decision;
};

class BubbleDecision : public ::testing::TestWithParam<DecisionCase>
{};

} // namespace

// Each row traces one rule. The capybara case gets x = 0 + 70 − 120 = −50, clamped to the 12-point
// left margin. The dragon case gets x = 1400 + 70 − 150 = 1320, pulled back to 1440 − 12 − 300 =
// 1128. The flipped cat lands 120 + 8 under the pet's origin: 760 − 128 = 632.
TEST_P(BubblePlacement, StandsAboveTheHeadWithinTheSidesOrFlipsBelowNearTheTop)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(bubbleOrigin(c.pet, c.size, c.species, c.frame), c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BubblePlacement,
    ::testing::Values(
        PlacementCase{"catAtTheStartCorner", {1220, 35}, {240, 120}, PetSpecies::puppetCat, kFrame, {1170, 129}},
        // 760 + 94 + 120 = 974 reaches above 890: below the pet instead.
        PlacementCase{"flipsBelowNearTheTop", {1220, 760}, {240, 120}, PetSpecies::puppetCat, kFrame, {1170, 632}},
        // Top exactly 10 points under the frame's top stays above.
        PlacementCase{"justFitsAboveStaysUp", {1220, 674}, {240, 120}, PetSpecies::puppetCat, kFrame, {1170, 768}},
        PlacementCase{"capybaraAtTheLeftEdge", {0, 25}, {240, 120}, PetSpecies::puppetCapybara, kFrame, {12, 115}},
        PlacementCase{"dragonAtTheRightEdge", {1400, 25}, {300, 80}, PetSpecies::puppetDragon, kFrame, {1128, 122}},
        PlacementCase{"shadowDragon", {600, 100}, {200, 50}, PetSpecies::puppetShadow, kFrame, {570, 197}},
        PlacementCase{"noPetStateUsesTheCatsHead", {600, 100}, {200, 50}, std::nullopt, kFrame, {570, 194}},
        // Too narrow for both margins: the left one wins.
        PlacementCase{"narrowFrameKeepsTheLeftMargin", {0, 0}, {240, 50}, PetSpecies::puppetCat,
                      QRectF(0, 0, 200, 800), {12, 94}},
        PlacementCase{"noScreenNoBounds", {-100, 900}, {240, 120}, PetSpecies::puppetCat, std::nullopt,
                      {-150, 994}}),
    caseName);

// Interactive panels stay within 200–320 by 50–200 and plain ones within 140–260 wide with a 40
// minimum height. Any fraction is then rounded up, so 250.2 × 80.01 becomes 251 × 81.
TEST_P(BubbleSize, KeepsEachFormsBoundsThenRoundsUp)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(panelSize(c.form, c.fitting), c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BubbleSize,
    ::testing::Values(SizeCase{"interactiveAsMeasured", Form::interactive, {240, 120}, {240, 120}},
                      SizeCase{"interactiveSmallGrows", Form::interactive, {180.3, 30}, {200, 50}},
                      SizeCase{"interactiveLargeShrinks", Form::interactive, {330, 260.5}, {320, 200}},
                      SizeCase{"interactiveFractionRoundsUp", Form::interactive, {250.2, 80.01}, {251, 81}},
                      SizeCase{"plainSmallGrows", Form::plain, {100, 30.2}, {140, 40}},
                      SizeCase{"plainHasNoHeightBound", Form::plain, {300, 250.2}, {260, 251}}),
    caseName);

// A hidden pet yields nothing even with a prompt and a showing bubble. A showing HUD only hides a
// bubble that is up. Any live source (prompt, countdown, praise, focus timer, stretch) shows the
// interactive form. With none, a bubble that is up is hidden.
TEST_P(BubbleDecision, ShowsWhileAnythingIsLiveAndNeverWithTheHud)
{
    const DecisionCase& c = GetParam();
    EXPECT_EQ(decide(c.situation), c.decision);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BubbleDecision,
    ::testing::Values(
        DecisionCase{"hiddenPetChangesNothing", {.isPetVisible = false, .hasDialogue = true, .isBubbleShowing = true},
                     Decision::nothing},
        DecisionCase{"prompt", {.isPetVisible = true, .hasDialogue = true}, Decision::showInteractive},
        DecisionCase{"countdown", {.isPetVisible = true, .hasTimerSeconds = true}, Decision::showInteractive},
        DecisionCase{"praise", {.isPetVisible = true, .hasPraise = true}, Decision::showInteractive},
        DecisionCase{"focusTimer", {.isPetVisible = true, .isPomodoroRunning = true}, Decision::showInteractive},
        DecisionCase{"stretch", {.isPetVisible = true, .isStretchActive = true}, Decision::showInteractive},
        DecisionCase{"hudHidesAShowingBubble",
                     {.isPetVisible = true, .isHUDShowing = true, .hasDialogue = true, .isBubbleShowing = true},
                     Decision::hide},
        DecisionCase{"hudWithNoBubbleDoesNothing", {.isPetVisible = true, .isHUDShowing = true, .hasDialogue = true},
                     Decision::nothing},
        DecisionCase{"nothingLiveHidesTheInteractiveBubble", {.isPetVisible = true, .isInteractiveActive = true},
                     Decision::hide},
        DecisionCase{"nothingLiveHidesAPlainBubble", {.isPetVisible = true, .isBubbleShowing = true}, Decision::hide},
        DecisionCase{"nothingAtAll", {.isPetVisible = true}, Decision::nothing}),
    caseName);

namespace {

struct TailCase
{
    const char* name;
    QPointF pet;
    QSizeF size;
    // How far above the panel's origin the rig's head reaches. The bubble's bottom sits two points
    // above it: 100 + 112 + 2 = 214.
    double headTop;
    QPointF origin;
    bool below;
    // The tail tip is the pet's centre in the bubble's own x. In the right-edge case, the pet's
    // centre at 1370 minus the clamped origin 1108 gives 262. In the left-edge case, 70 − 12 = 58.
    double tailTipX;
};

class BubbleTail : public ::testing::TestWithParam<TailCase>
{
};

} // namespace

TEST_P(BubbleTail, StandsOverTheRigsHeadTopAndPointsAtThePetFromItsSide)
{
    const TailCase& c = GetParam();
    const Placement at = placement(c.pet, c.size, c.headTop, kFrame);
    EXPECT_EQ(at.origin, c.origin);
    EXPECT_EQ(at.isBelowPet, c.below);
    EXPECT_EQ(at.tailTipX, c.tailTipX);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BubbleTail,
    ::testing::Values(
        // A head whose ears reach 112 points above the panel's origin: the bubble clears them.
        TailCase{"aboveTheEars", {600, 100}, {240, 120}, 112, {550, 214}, false, 120},
        // Pushed left by the right margin: the tail stays over the pet, not the bubble's middle.
        TailCase{"rightEdgeTailOverThePet", {1300, 25}, {320, 110}, 112, {1108, 139}, false, 262},
        TailCase{"leftEdgeTailOverThePet", {0, 25}, {240, 120}, 112, {12, 139}, false, 58},
        // Near the top: below the pet, its tail pointing up at it.
        TailCase{"belowPointsUp", {700, 700}, {240, 120}, 112, {650, 572}, true, 120}),
    caseName);
