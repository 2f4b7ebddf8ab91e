#include "MovementEngineFixture.h"


TEST_F(MovementEngineTest, FreshEngineWaitsThreeSecondsOfGroundedTicksBeforeItsFirstChoice)
{
    EXPECT_EQ(engine.windowOrigin(), QPointF(0, 0));
    EXPECT_TRUE(engine.isFacingLeft());
    EXPECT_EQ(engine.lookDirectionIndex(), 8);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    EXPECT_EQ(engine.landingSquashX(), 1);
    EXPECT_EQ(engine.landingSquashY(), 1);

    random.push(drawInt(70, 0, 100)); // sit
    random.push(0.0);                 // for 4.0 s
    ticks(90);                        // 2.97 s
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::sit);
    EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), 4.0);
}

TEST_F(MovementEngineTest, TriggerActionRestartsTheFrameCounterOnlyForANewActionAndNeverDuringADrag)
{
    engine.setCurrentFrameIndex(7);
    engine.triggerAction(PetAction::idle, 1.5);
    EXPECT_EQ(engine.currentFrameIndex(), 7);
    EXPECT_EQ(engine.aiDecisionCountdown(), 1.5);

    engine.triggerAction(PetAction::cheer, 2.0);
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    EXPECT_EQ(engine.currentFrameIndex(), 0);
    EXPECT_EQ(engine.aiDecisionCountdown(), 2.0);

    engine.setCurrentFrameIndex(4);
    engine.setIsBeingDragged(true);
    engine.triggerAction(PetAction::eat, 2.5);
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    EXPECT_EQ(engine.currentFrameIndex(), 4);
    EXPECT_EQ(engine.aiDecisionCountdown(), 2.0);
}

TEST_F(MovementEngineTest, WorkModeFreezesAFallingPetInMidAirWithoutReportsThenItFallsFromThere)
{
    engine.setWindowOrigin(QPointF(500, 300));
    engine.setVelocity(QPointF(3, 4));
    ticks(2);
    const QPointF hung = engine.windowOrigin();
    reports.clear();

    engine.setWorkMode(true);
    EXPECT_EQ(engine.currentAction(), PetAction::work);
    EXPECT_EQ(engine.velocity(), QPointF(0, 0));
    ticks(5);
    EXPECT_EQ(engine.windowOrigin(), hung);
    EXPECT_EQ(engine.currentAction(), PetAction::work);
    EXPECT_EQ(engine.tumbleAngle(), 0);
    EXPECT_EQ(engine.aiDecisionCountdown(), 3.0);
    EXPECT_TRUE(reports.empty());

    engine.setWorkMode(false);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::fall);
    EXPECT_DOUBLE_EQ(engine.windowOrigin().y(), hung.y() - 0.8);
    EXPECT_DOUBLE_EQ(engine.windowOrigin().x(), hung.x());
    ASSERT_EQ(reports.size(), 1u);
}

TEST_F(MovementEngineTest, LeavingWorkModeChangesOnlyTheWorkAction)
{
    for (PetAction shown : {PetAction::cheer, PetAction::dragged}) {
        engine.setWorkMode(true);
        engine.setCurrentAction(shown);
        engine.setWorkMode(false);
        EXPECT_EQ(engine.currentAction(), shown);
    }
}

TEST_F(MovementEngineTest, ACheerDuringWorkModeLastsOneTickAndItsCountdownWaitsForTheFloor)
{
    engine.setWorkMode(true);
    engine.triggerAction(PetAction::cheer, 3.0);
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::work);
    EXPECT_EQ(engine.aiDecisionCountdown(), 3.0);

    engine.setWorkMode(false);
    ticks(1);
    EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), 3.0 - 0.033);
}

TEST_F(MovementEngineTest, PublishedFieldsAnnounceEveryAssignmentEvenOfAnEqualValue)
{
    std::vector<bool> values;
    int anyChange = 0;
    QObject::connect(&engine, &MovementEngine::isBeingPetChanged, &engine, [&](bool v) { values.push_back(v); });
    QObject::connect(&engine, &MovementEngine::changed, &engine, [&] { ++anyChange; });
    engine.setIsBeingPet(false);
    engine.setIsBeingPet(false);
    EXPECT_EQ(values, (std::vector<bool>{false, false}));
    EXPECT_EQ(anyChange, 2);
}

TEST_F(MovementEngineTest, LoopsCountFramesAndTickPhysicsOnTheirOwn)
{
    engine.startLoops();
    timers.advanceMs(269);
    EXPECT_EQ(engine.currentFrameIndex(), 2);
    EXPECT_EQ(reports.size(), 8u);
    timers.advanceMs(1);
    EXPECT_EQ(engine.currentFrameIndex(), 3);
}
