/*
 * Checks the movement engine's idle decisions and its gaze at the pointer, using
 * MovementEngineTest's fake screen, queued random draws and particle recorder. A decision is
 * forced by cutting the idle countdown to 0.01 s, queuing a roll from 0 to 100 plus any facing and
 * duration draws, and ticking once. The tables pin the roll boundaries between actions, the rule
 * that turns an edge walk away from a near side, and the sixteen gaze sectors with their distance
 * limits.
 */
#include "MovementEngineFixture.h"

#include <cmath>
#include <numbers>

struct ChoiceCase
{
    // Roll value from 0 to 100, turned into a draw by drawInt.
    int roll;
    PetAction action;
    // Actions that move take a facing draw after the roll, ahead of the duration draw.
    bool drawsFacing;
    double minSeconds;
    double maxSeconds;
};

// Names each parameter by its roll, so a failure shows which boundary broke.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << "roll " << c.roll;
}

class ChoiceTest : public MovementEngineTest, public ::testing::WithParamInterface<ChoiceCase>
{
protected:
    // Runs the countdown out on the floor in the middle of the screen with the given draws after the roll.
    void choose(int roll, std::initializer_list<double> draws)
    {
        engine.setWindowOrigin(QPointF(700, 0));
        // A 0.01 s countdown runs out on the next tick, forcing a new choice.
        engine.triggerAction(PetAction::idle, 0.01);
        // Frame 7 shows whether the choice resets the frame counter.
        engine.setCurrentFrameIndex(7);
        random.push(drawInt(roll, 0, 100));
        for (double d : draws)
            random.push(d);
        ticks(1);
    }
};

TEST_P(ChoiceTest, TheRollPicksTheRowItsFacingAndItsCountdownRange)
{
    const ChoiceCase& c = GetParam();
    // A facing draw below 0.5 flips the pet to face left; a duration draw of 0 gives the shortest
    // countdown and one just under 1 gives the longest.
    for (double facingDraw : {0.25, 0.75}) {
        for (double spanDraw : {0.0, 0.999999999}) {
            particles.emitted.clear();
            engine.setIsFlippedHorizontally(false);
            if (c.drawsFacing)
                choose(c.roll, {facingDraw, spanDraw});
            else
                choose(c.roll, {spanDraw});
            SCOPED_TRACE(testing::Message() << "roll " << c.roll << " facing draw " << facingDraw);
            EXPECT_EQ(engine.currentAction(), c.action);
            // A newly chosen action starts at frame 0, while idle chosen over idle keeps frame 7.
            EXPECT_EQ(engine.currentFrameIndex(), c.action == PetAction::idle ? 7 : 0);
            EXPECT_EQ(engine.isFlippedHorizontally(), c.drawsFacing && facingDraw < 0.5);
            EXPECT_NEAR(engine.aiDecisionCountdown(), spanDraw == 0.0 ? c.minSeconds : c.maxSeconds, 1e-6);
            // A fixed duration takes no draw.
            EXPECT_EQ(random.remaining(), c.minSeconds == c.maxSeconds ? 1u : 0u);
            while (random.remaining() > 0)
                random.next();
            EXPECT_EQ(particles.emitted, c.action == PetAction::cheer ? std::vector<std::string>{"sparkles 5 @60,30"}
                                                                      : std::vector<std::string>{});
        }
    }
}

// Boundaries: 0–34 idle for 2.5–5 s, 35–64 walk for 3–8 s, 65–74 sit for 4–7 s, 75–84 run for 2–4
// s, 85–94 walk for 3–6 s, and 95–100 cheer for exactly 2.5 s.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ChoiceTest,
    ::testing::Values(ChoiceCase{0, PetAction::idle, false, 2.5, 5.0}, ChoiceCase{34, PetAction::idle, false, 2.5, 5.0},
                      ChoiceCase{35, PetAction::walk, true, 3.0, 8.0}, ChoiceCase{64, PetAction::walk, true, 3.0, 8.0},
                      ChoiceCase{65, PetAction::sit, false, 4.0, 7.0}, ChoiceCase{74, PetAction::sit, false, 4.0, 7.0},
                      ChoiceCase{75, PetAction::run, true, 2.0, 4.0}, ChoiceCase{84, PetAction::run, true, 2.0, 4.0},
                      ChoiceCase{85, PetAction::walk, true, 3.0, 6.0}, ChoiceCase{94, PetAction::walk, true, 3.0, 6.0},
                      ChoiceCase{95, PetAction::cheer, false, 2.5, 2.5},
                      ChoiceCase{100, PetAction::cheer, false, 2.5, 2.5}));

TEST_F(MovementEngineTest, ChoosingTheActionAlreadyShownKeepsTheFrameCounterRunning)
{
    engine.setWindowOrigin(QPointF(700, 0));
    engine.triggerAction(PetAction::cheer, 0.01);
    engine.setCurrentFrameIndex(12);
    // Roll 99 chooses cheer again while cheer is already shown.
    random.push(drawInt(99, 0, 100));
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    EXPECT_EQ(engine.currentFrameIndex(), 12);
    // The countdown is still reset to cheer's 2.5 s, even though the frame is kept.
    EXPECT_EQ(engine.aiDecisionCountdown(), 2.5);
}

struct EdgeWalkCase
{
    const char* name;
    double screenWidth; // the greatest origin x is the width less 120
    double x;
    double facingDraw; // used only when the pet is near neither side
    bool facesRight;
    bool drawsFacing;
};

using EdgeWalkTest = MovementEngineTableTest<EdgeWalkCase>;

TEST_P(EdgeWalkTest, TheEdgeWalkTurnsAwayFromANearSide)
{
    const EdgeWalkCase& c = GetParam();
    // With width 1600 the greatest origin x is 1480, so 1441 lies 39 from the right and counts as
    // near, while 1440 lies 40 away and does not.
    screen.frame = QRectF(0, 0, c.screenWidth, 1000);
    engine.setWindowOrigin(QPointF(c.x, 0));
    // Starting the pet facing away from the expected side makes any turn visible.
    engine.setIsFlippedHorizontally(!c.facesRight);
    engine.triggerAction(PetAction::idle, 0.01);
    // Roll 90 chooses the 3–6 s walk, and the final 0.0 draw gives 3.0 s.
    random.push(drawInt(90, 0, 100));
    if (c.drawsFacing)
        random.push(c.facingDraw);
    random.push(0.0); // 3.0 s
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::walk);
    EXPECT_EQ(engine.isFlippedHorizontally(), c.facesRight);
    EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Sides, EdgeWalkTest,
                         ::testing::Values(EdgeWalkCase{"NearTheLeft", 1600, 39, 0, true, false},
                                           EdgeWalkCase{"FortyFromTheLeftIsNotNear", 1600, 40, 0.75, false, true},
                                           EdgeWalkCase{"NearTheRight", 1600, 1441, 0, false, false},
                                           EdgeWalkCase{"FortyFromTheRightIsNotNear", 1600, 1440, 0.25, true, true},
                                           EdgeWalkCase{"NearBothTheLeftWins", 190, 35, 0, true, false}),
                         caseName);

struct GazeCase
{
    const char* name;
    double degrees; // clockwise from straight up
    double distance;
    bool looks;
    int sector;        // expected lookDirectionIndex (the previous 8 when not looking)
    bool facingBefore; // true: right
    bool facingAfter;
};

using GazeTest = MovementEngineTableTest<GazeCase>;

TEST_P(GazeTest, ThePointerIsSeenInSixteenSectorsFromStraightUp)
{
    const GazeCase& c = GetParam();
    // Eyes sit 60 right of and 60 below the window origin (700, 0).
    const QPointF eyes(760, 60);
    const double radians = c.degrees * std::numbers::pi / 180;
    engine.setWindowOrigin(QPointF(700, 0));
    engine.setIsFlippedHorizontally(c.facingBefore);
    screen.pointer = eyes + QPointF(c.distance * std::sin(radians), c.distance * std::cos(radians));
    ticks(1);
    EXPECT_EQ(engine.isLookingAtCursor(), c.looks);
    EXPECT_EQ(engine.lookDirectionIndex(), c.sector);
    EXPECT_EQ(engine.isFlippedHorizontally(), c.facingAfter);
}

// Sixteen sectors of 22.5° are centred on straight up, so half a sector is 11.25°: 11.2° is still
// sector 0 and 11.3° is sector 1. Sectors 1–7 turn the pet right, 9–15 turn it left, and 0 and 8
// keep its facing. The pointer must be more than 30 and less than 800 away; otherwise the pet does
// not look and the index stays at 8.
INSTANTIATE_TEST_SUITE_P(Sectors, GazeTest,
                         ::testing::Values(GazeCase{"StraightUpKeepsRight", 0, 200, true, 0, true, true},
                                           GazeCase{"StraightUpKeepsLeft", 0, 200, true, 0, false, false},
                                           GazeCase{"JustUnderHalfASectorIsUp", 11.2, 200, true, 0, false, false},
                                           GazeCase{"JustOverHalfASectorTurnsRight", 11.3, 200, true, 1, false, true},
                                           GazeCase{"Right", 90, 200, true, 4, false, true},
                                           GazeCase{"LowerRight", 157.4, 200, true, 7, false, true},
                                           GazeCase{"StraightDownKeepsRight", 180, 200, true, 8, true, true},
                                           GazeCase{"LowerLeft", 202.6, 200, true, 9, true, false},
                                           GazeCase{"Left", 270, 200, true, 12, true, false},
                                           GazeCase{"UpperLeft", 337.4, 200, true, 15, true, false},
                                           GazeCase{"JustBelowFullCircleIsUp", 349, 200, true, 0, true, true},
                                           GazeCase{"ExactlyThirtyAway", 90, 30, false, 8, false, false},
                                           GazeCase{"JustOverThirty", 90, 30.01, true, 4, false, true},
                                           GazeCase{"ExactlyEightHundredAway", 270, 800, false, 8, true, true},
                                           GazeCase{"JustUnderEightHundred", 270, 799.99, true, 12, true, false}),
                         caseName);

TEST_F(MovementEngineTest, APetThatIsNotStandingOrSittingDoesNotLook)
{
    engine.setWindowOrigin(QPointF(700, 0));
    // (900, 60) lies 140 right of the eyes, at 90°, which is sector 4.
    screen.pointer = QPointF(900, 60); // sector 4
    ticks(1);
    ASSERT_TRUE(engine.isLookingAtCursor());
    ASSERT_EQ(engine.lookDirectionIndex(), 4);

    for (PetAction action : {PetAction::walk, PetAction::run, PetAction::sleep, PetAction::cheer, PetAction::eat}) {
        // A 10 s action lasts through the next tick.
        engine.triggerAction(action, 10);
        screen.pointer = QPointF(600, 60); // sector 12, if it looked
        ticks(1);
        EXPECT_FALSE(engine.isLookingAtCursor()) << rawValue(action).toStdString();
        // The index keeps the 4 from the standing look instead of following the pointer to sector
        // 12.
        EXPECT_EQ(engine.lookDirectionIndex(), 4) << rawValue(action).toStdString();
    }
}
