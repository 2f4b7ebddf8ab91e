/*
 * Exercises the pet's movement engine through the shared fixture. The tests cover when its first
 * decision comes, how triggered actions and work mode change its state, how published setters
 * signal, which step interval it picks, and how its started loop paces steps in virtual time. Each
 * hand-called tick stands for 0.033 s. The loop's steps cover 33, 66 or 99 ms or a view-chosen
 * multiple, and pass that span to the particles and the countdown. Scripted values pick each
 * decision and each sleep-mark roll, and the tests count how many draws are consumed.
 */
#include "MovementEngineFixture.h"

#include <functional>


TEST_F(MovementEngineTest, FreshEngineWaitsThreeSecondsOfGroundedTicksBeforeItsFirstChoice)
{
    EXPECT_EQ(engine.windowOrigin(), QPointF(0, 0));
    EXPECT_TRUE(engine.isFacingLeft());
    EXPECT_EQ(engine.lookDirectionIndex(), 8);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    EXPECT_EQ(engine.landingSquashX(), 1);
    EXPECT_EQ(engine.landingSquashY(), 1);

    // drawInt gives 70.5 / 101, the middle of value 70's slot among 0 to 100, which chooses sit.
    random.push(drawInt(70, 0, 100)); // sit
    random.push(0.0);                 // for 4.0 s
    ticks(90);                        // 2.97 s
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    ticks(1);
    // 91 × 0.033 = 3.003 s passes the 3.0 s countdown, and the decision consumes both scripted
    // values.
    EXPECT_EQ(engine.currentAction(), PetAction::sit);
    EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), 4.0);
}

TEST_F(MovementEngineTest, TriggerActionRestartsTheFrameCounterOnlyForANewActionAndNeverDuringADrag)
{
    engine.setCurrentFrameIndex(7);
    engine.triggerAction(PetAction::idle, 1.5);
    // Triggering the action already shown keeps the frame counter but still sets the countdown.
    EXPECT_EQ(engine.currentFrameIndex(), 7);
    EXPECT_EQ(engine.aiDecisionCountdown(), 1.5);

    engine.triggerAction(PetAction::cheer, 2.0);
    EXPECT_EQ(engine.currentAction(), PetAction::cheer);
    EXPECT_EQ(engine.currentFrameIndex(), 0);
    EXPECT_EQ(engine.aiDecisionCountdown(), 2.0);

    engine.setCurrentFrameIndex(4);
    engine.setIsBeingDragged(true);
    // While dragged, the call changes nothing: action, frame and countdown stay as they were.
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
    // Entering work mode discards the fall's velocity, so the later fall starts from rest.
    EXPECT_EQ(engine.velocity(), QPointF(0, 0));
    ticks(5);
    EXPECT_EQ(engine.windowOrigin(), hung);
    EXPECT_EQ(engine.currentAction(), PetAction::work);
    EXPECT_EQ(engine.tumbleAngle(), 0);
    // The countdown stays at its starting 3.0 s while working.
    EXPECT_EQ(engine.aiDecisionCountdown(), 3.0);
    EXPECT_TRUE(reports.empty());

    engine.setWorkMode(false);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::fall);
    // From rest, one tick of falling lowers y by 0.8; with no sideways speed, x stays put.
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
        // Leaving work mode replaces only work with idle; a cheer or drag action set meanwhile
        // survives.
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
    // Back on the floor at y 0, one tick counts 0.033 off the countdown that the cheer set.
    EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), 3.0 - 0.033);
}

TEST_F(MovementEngineTest, PublishedFieldsAnnounceEveryAssignmentEvenOfAnEqualValue)
{
    std::vector<bool> values;
    int anyChange = 0;
    QObject::connect(&engine, &MovementEngine::isFlippedHorizontallyChanged, &engine,
                     [&](bool v) { values.push_back(v); });
    QObject::connect(&engine, &MovementEngine::changed, &engine, [&] { ++anyChange; });
    // Each assignment emits both the field's own signal and the general changed signal, even when
    // the value is unchanged.
    engine.setIsFlippedHorizontally(false);
    engine.setIsFlippedHorizontally(false);
    EXPECT_EQ(values, (std::vector<bool>{false, false}));
    EXPECT_EQ(anyChange, 2);
}

struct RateCase
{
    const char* name;
    std::function<void(MovementEngine&)> setUp;
    int intervalMs;
    // Seconds since the last input, handed to the fake input.
    double pointerIdle = 10;
};

using TickRateTest = MovementEngineTableTest<RateCase>;

TEST_P(TickRateTest, OnlyAPetRestingOnTheFloorIsSteppedMoreSlowly)
{
    const RateCase& c = GetParam();
    // At y 0 the pet rests on the floor, where the slower intervals apply.
    engine.setWindowOrigin(QPointF(700, 0));
    input.pointerIdle = c.pointerIdle;
    c.setUp(engine);
    EXPECT_EQ(engine.tickIntervalMs(), c.intervalMs);
}

INSTANTIATE_TEST_SUITE_P(
    States, TickRateTest,
    ::testing::Values(
        RateCase{"Standing", [](MovementEngine&) {}, 66},
        RateCase{"Sitting", [](MovementEngine& e) { e.triggerAction(PetAction::sit, 5); }, 66},
        RateCase{"Asleep", [](MovementEngine& e) { e.triggerAction(PetAction::sleep, 5); }, 99},
        RateCase{"Walking", [](MovementEngine& e) { e.triggerAction(PetAction::walk, 5); }, 33},
        RateCase{"Running", [](MovementEngine& e) { e.triggerAction(PetAction::run, 5); }, 33},
        RateCase{"Cheering", [](MovementEngine& e) { e.triggerAction(PetAction::cheer, 5); }, 33},
        RateCase{"Falling", [](MovementEngine& e) { e.setCurrentAction(PetAction::fall); }, 33},
        RateCase{"Dragged", [](MovementEngine& e) { e.setIsBeingDragged(true); }, 33},
        RateCase{"StandingWithASpeedLeftOver", [](MovementEngine& e) { e.setVelocity(QPointF(4, -3.2)); }, 66},
        RateCase{"Working", [](MovementEngine& e) { e.setWorkMode(true); }, 33},
        RateCase{"Squashed", [](MovementEngine& e) { e.setLandingSquashY(1.06); }, 33},
        RateCase{"HeldByTheView",
                 [](MovementEngine& e) {
                     e.triggerAction(PetAction::sleep, 5);
                     // A view count of 1 gives 33 ms, even asleep. Other counts are multiplied by
                     // 33 ms and kept between the state's resting interval and six ticks. A
                     // pointer used within the last 0.5 s holds the interval at the resting one.
                     e.restingTicks = [](int, int, double) { return 1; };
                 },
                 33},
        RateCase{"NotHeldByTheView",
                 [](MovementEngine& e) { e.restingTicks = [](int least, int, double) { return least; }; }, 66},
        RateCase{"StillForLonger", [](MovementEngine& e) { e.restingTicks = [](int, int, double) { return 5; }; }, 165},
        RateCase{"NoLongerWhileThePointerMoves",
                 [](MovementEngine& e) { e.restingTicks = [](int, int most, double) { return most + 3; }; }, 66, 0.5},
        RateCase{"NoLongerThanSixTicks",
                 [](MovementEngine& e) { e.restingTicks = [](int, int most, double) { return most + 3; }; }, 198},
        RateCase{"NoShorterThanTheRestingRate",
                 [](MovementEngine& e) {
                     e.triggerAction(PetAction::sleep, 5);
                     // Asleep, the resting interval is 99 ms, so a count of 2 is raised to it.
                     e.restingTicks = [](int, int, double) { return 2; };
                 },
                 99}),
    caseName);

TEST_F(MovementEngineTest, EachStepMovesTheParticlesOnByTheTimeItStandsFor)
{
    engine.setWindowOrigin(QPointF(700, 0));
    engine.start();
    timers.advanceMs(132); // standing
    engine.triggerAction(PetAction::walk, 5);
    // The walk retimes the loop at once, so these 66 ms hold two 33 ms steps.
    timers.advanceMs(66);
    engine.triggerAction(PetAction::sleep, 60);
    for (int i = 0; i < 3; ++i)
        random.push(drawInt(1, 0, 50));
    timers.advanceMs(99);
    const std::vector<double> expected{0.066, 0.066, 0.033, 0.033, 0.099};
    ASSERT_EQ(particles.advanced.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(particles.advanced[i], expected[i]) << i;
    // A step called by hand (as tests do) moves nothing: only the loop keeps time.
    ticks(1);
    EXPECT_EQ(particles.advanced.size(), expected.size());
}

TEST_F(MovementEngineTest, TheLoopFollowsTheRateAndCountsFramesOnItsSteps)
{
    engine.setWindowOrigin(QPointF(700, 0));
    engine.start();
    // Standing: a step every 66 ms, each worth two ticks of the countdown.
    timers.advanceMs(660);
    EXPECT_EQ(reports.size(), 10u);
    // Each 66 ms step counts two 0.033 s ticks off the countdown, 20 in all.
    EXPECT_NEAR(engine.aiDecisionCountdown(), 3.0 - 20 * 0.033, 1e-9);
    EXPECT_EQ(engine.currentFrameIndex(), 7); // 660 ms of steps, 90 ms a frame

    // A walk steps at the full rate from the moment it starts.
    engine.triggerAction(PetAction::walk, 5);
    reports.clear();
    // The 30 ms left over from 660 after seven 90 ms frames carries across the restart.
    timers.advanceMs(99);
    ASSERT_EQ(reports.size(), 3u);
    // The pet faces left by default, so it walks left 1.35 per 33 ms step.
    EXPECT_DOUBLE_EQ(reports[2].x(), 700 - 3 * 1.35);
    EXPECT_EQ(engine.currentFrameIndex(), 1); // restarted by the new action: 30 + 99 ms of steps

    // Asleep: a step every 99 ms, each rolling the sleep mark's chance three times.
    engine.triggerAction(PetAction::sleep, 60);
    reports.clear();
    for (int draw : {1, 0, 1, 1, 1, 1})
        random.push(drawInt(draw, 0, 50));
    timers.advanceMs(198);
    // Two 99 ms steps take six draws, and the single 0 among them emits the one mark.
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ(particles.emitted, std::vector<std::string>{"zzz @60,30"});

    // The view asking for the full rate is heard on the next step.
    engine.restingTicks = [](int, int, double) { return 1; };
    random.push(drawInt(1, 0, 50));
    random.push(drawInt(1, 0, 50));
    random.push(drawInt(1, 0, 50));
    // This step, timed before the change, still rolls three times; the new interval applies from
    // the next step.
    timers.advanceMs(99);
    EXPECT_EQ(engine.tickIntervalMs(), 33);
    reports.clear();
    for (int i = 0; i < 3; ++i)
        random.push(drawInt(1, 0, 50));
    // At 33 ms each step rolls once, so three steps use exactly three draws.
    timers.advanceMs(99);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(random.remaining(), 0u);

    // Stopped, it steps no more, not even when something retimes it.
    engine.stop();
    // Neither a new walk nor an explicit retime restarts a stopped loop.
    engine.triggerAction(PetAction::walk, 5);
    engine.retime();
    reports.clear();
    timers.advanceMs(660);
    EXPECT_TRUE(reports.empty());
}
