#include "MovementEngineFixture.h"

// Two monitors side by side, in screen points: the primary 1600 x 1000 (a 40-point panel at the bottom) and
// a 1280 x 720 one to its right, bottoms aligned, with its own 30-point panel.
class PetScreensTest : public MovementEngineTest
{
protected:
    PetScreensTest()
    {
        screen.screens = {{QRectF(0, 0, 1600, 1000), QRectF(0, 40, 1600, 960)},
                          {QRectF(1600, 0, 1280, 720), QRectF(1600, 30, 1280, 690)}};
        screen.frame = screen.screens[0].visibleFrame;
    }
};

TEST_F(PetScreensTest, APetDroppedOnTheSecondMonitorFallsToItsFloorAndStaysThere)
{
    // Dropped high on the second monitor, further up than that monitor reaches.
    engine.setWindowOrigin(QPointF(2000, 900));
    ticks(200);
    EXPECT_EQ(engine.windowOrigin().y(), 30);
    EXPECT_GE(engine.windowOrigin().x(), 1600);
    EXPECT_LE(engine.windowOrigin().x(), 2880 - 120);
}

TEST_F(PetScreensTest, APetIsKeptWithinTheMonitorHoldingItsCentre)
{
    // Centre on the second monitor, box past its right edge: back inside that monitor, not the primary.
    engine.setWindowOrigin(QPointF(2800, 30));
    ticks(1);
    EXPECT_EQ(engine.windowOrigin(), QPointF(2880 - 120, 30));

    // Centre still on the primary, box reaching over the seam: inside the primary.
    engine.setWindowOrigin(QPointF(1530, 40));
    ticks(1);
    EXPECT_EQ(engine.windowOrigin(), QPointF(1480, 40));
}

TEST_F(PetScreensTest, APetOffEveryMonitorGoesToTheNearestOne)
{
    // Above the shorter second monitor, where no screen is: the second monitor is nearest.
    engine.setWindowOrigin(QPointF(2400, 800));
    ticks(1);
    EXPECT_EQ(engine.windowOrigin().x(), 2400);
    EXPECT_LE(engine.windowOrigin().y(), 720 - 120);
}

struct HoldingCase
{
    const char* name;
    int roll; // the decision's draw
    PetAction held;
};

using WanderingHoldTest = MovementEngineTableTest<HoldingCase>;

TEST_P(WanderingHoldTest, AHeldPetStandsInsteadOfSettingOff)
{
    const HoldingCase& c = GetParam();
    engine.setWindowOrigin(QPointF(800, 0));
    engine.setHoldsWandering(true);
    random.push(drawInt(c.roll, 0, 100));
    random.push(0.0);
    random.push(0.0);
    ticks(91);
    EXPECT_EQ(engine.currentAction(), c.held);
    ticks(60);
    EXPECT_EQ(engine.windowOrigin(), QPointF(800, 0));
}

INSTANTIATE_TEST_SUITE_P(Draws, WanderingHoldTest,
                         ::testing::Values(HoldingCase{"walk", 40, PetAction::idle},
                                           HoldingCase{"run", 80, PetAction::idle},
                                           HoldingCase{"walk_away_from_the_edge", 90, PetAction::idle},
                                           HoldingCase{"sit_is_still_allowed", 70, PetAction::sit},
                                           HoldingCase{"cheer_is_still_allowed", 100, PetAction::cheer}),
                         caseName);

TEST_F(MovementEngineTest, HoldingEndsAWalkUnderWayAndReleasingLetsThePetWalkAgain)
{
    engine.setWindowOrigin(QPointF(800, 0));
    engine.triggerAction(PetAction::walk, 5);
    ticks(3);
    ASSERT_NE(engine.windowOrigin(), QPointF(800, 0));
    const QPointF stopped = engine.windowOrigin();

    engine.setHoldsWandering(true);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    ticks(30);
    EXPECT_EQ(engine.windowOrigin(), stopped);

    engine.setHoldsWandering(false);
    random.push(drawInt(40, 0, 100)); // walk
    random.push(0.0);                 // facing right
    random.push(0.0);                 // for 3 s
    ticks(120);
    EXPECT_EQ(engine.currentAction(), PetAction::walk);
    EXPECT_GT(engine.windowOrigin().x(), stopped.x());
}

TEST_F(MovementEngineTest, AHeldPetStillFallsWhenTossedAndFollowsADrag)
{
    engine.setHoldsWandering(true);
    engine.setWindowOrigin(QPointF(500, 400));
    engine.setVelocity(QPointF(6, 0));
    ticks(100);
    EXPECT_EQ(engine.windowOrigin().y(), 0);
    EXPECT_GT(engine.windowOrigin().x(), 500);

    engine.setIsBeingDragged(true);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::dragged);
    EXPECT_TRUE(engine.holdsWandering());
}
