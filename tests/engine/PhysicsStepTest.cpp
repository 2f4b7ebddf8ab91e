/*
 * Drives the movement engine one tick at a time through the shared fixture and checks what each
 * tick does. Dragging freezes the pet. Airborne ticks add gravity and decay sideways speed.
 * Landings squash and then settle on timers. Idle time puts the pet to sleep and input wakes it.
 * The usable screen area clamps the pet box. Table tests feed case structs through
 * MovementEngineTableTest, and each instance is named by its case name. The worked numbers agree
 * with a 0.033 s tick, 0.8 points of gravity per tick, a 120-point pet box on a 1600 by 1000 area,
 * and a floor at y 0 with y growing upward.
 */
#include "MovementEngineFixture.h"

#include "core/models/PetState.h"
#include "services/MusicMonitor.h"

#include <QCoreApplication>

#include <optional>

// Three dragged ticks zero the tumble but leave position and countdown as set, never query the
// pointer and report no position. The release tick then clamps x from -300 to 0, and y from 4000
// to 880, which is the 1000-high area less the 120-point box.
TEST_F(MovementEngineTest, DragTicksShowDraggedAndFreezeEverythingElse)
{
    engine.setWindowOrigin(QPointF(-300, 4000)); // off screen: a drag may go anywhere
    engine.setTumbleAngle(40);
    engine.setVelocity(QPointF(5, 5));
    engine.setIsBeingDragged(true);
    ticks(3);
    EXPECT_EQ(engine.currentAction(), PetAction::dragged);
    EXPECT_EQ(engine.tumbleAngle(), 0);
    EXPECT_EQ(engine.windowOrigin(), QPointF(-300, 4000));
    EXPECT_EQ(engine.aiDecisionCountdown(), 3.0);
    EXPECT_EQ(screen.pointerQueries, 0);
    EXPECT_TRUE(reports.empty());

    // Dropped outside the usable area: pulled inside (x) on the first tick after release, falling (y).
    engine.setIsBeingDragged(false);
    // Zeroed so the first free tick has no toss carrying the pet sideways; far above the floor,
    // the pet can only fall.
    engine.setVelocity(QPointF(0, 0));
    ticks(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], QPointF(0, 880));
    EXPECT_EQ(engine.currentAction(), PetAction::fall);
}

// At y 2 the pet counts as on the floor, so release starts no fall and the toss is ignored; five
// 0.033 s ticks do not run out the countdown, so the dragged pose stays.
TEST_F(MovementEngineTest, ADragReleasedNearTheFloorKeepsDraggedUntilTheCountdownEnds)
{
    engine.setWindowOrigin(QPointF(300, 2));
    engine.setIsBeingDragged(true);
    ticks(1);
    engine.setIsBeingDragged(false);
    engine.setVelocity(QPointF(20, 0)); // a toss on the floor is not applied
    ticks(5);
    EXPECT_EQ(engine.currentAction(), PetAction::dragged);
    EXPECT_EQ(engine.windowOrigin(), QPointF(300, 2));
}

// One release from startY above a floor raised to 25, with the expected height above that floor
// after each tick, and the action and landing squash once the ticks end.
struct FallCase
{
    const char* name;
    double startY;
    QPointF velocity;
    std::vector<double> heights; // after each tick
    PetAction endAction;
    double endSquashX;
    double endSquashY;
};

using FallTest = MovementEngineTableTest<FallCase>;

TEST_P(FallTest, AirborneTicksFallUntilGroundedOrLanded)
{
    const FallCase& c = GetParam();
    // Floor raised to 25 so heights are checked relative to a non-zero floor.
    screen.frame = QRectF(0, 25, 1600, 975);
    engine.setWindowOrigin(QPointF(400, 25 + c.startY));
    engine.setVelocity(c.velocity);
    for (double expected : c.heights) {
        ticks(1);
        EXPECT_NEAR(engine.windowOrigin().y() - 25, expected, 1e-9);
    }
    EXPECT_EQ(engine.currentAction(), c.endAction);
    EXPECT_EQ(engine.landingSquashX(), c.endSquashX);
    EXPECT_EQ(engine.landingSquashY(), c.endSquashY);
}

// Gravity adds -0.8 to vertical speed before each move. From 3 at rest the pet drops 0.8 to 2.2,
// then 1.6 to 0.6; that is within two points, so it is grounded without a landing. From 10 with
// speed -5 it moves to 10 - 5.8 = 4.2, then 4.2 - 6.6 = -2.4, so it stops at the floor and lands
// with the 1.25 by 0.78 squash. At 2 it is grounded at once and stays idle.
INSTANTIATE_TEST_SUITE_P(Releases, FallTest,
                         ::testing::Values(
                             // 2.2 and 0.6 above the floor: then grounded without a landing, still showing the fall.
                             FallCase{"ThreeAboveTheFloor", 3, {0, 0}, {2.2, 0.6, 0.6, 0.6}, PetAction::fall, 1, 1},
                             FallCase{"TenAboveTheFloorDownwards", 10, {0, -5}, {4.2, 0}, PetAction::idle, 1.25, 0.78},
                             FallCase{"TwoAboveTheFloorIsGrounded", 2, {0, 0}, {2, 2}, PetAction::idle, 1, 1}),
                         caseName);

// From 3 with speed -10 the first tick overshoots the floor (3 - 10.8), so it lands. Speed, tumble
// and frame reset, the action turns idle with a 2 s countdown, and the squash steps on 120 ms
// timers from 1.25/0.78 through 0.94/1.06 back to 1.
TEST_F(MovementEngineTest, LandingResetsTheFallAndSquashesBackToRestInTwoSteps)
{
    engine.setWindowOrigin(QPointF(400, 3));
    engine.setVelocity(QPointF(4, -10));
    engine.setCurrentFrameIndex(9);
    std::vector<double> squashX;
    std::vector<double> squashY;
    // Each squash, as a change moves it.
    QObject::connect(&engine, &MovementEngine::changed, &engine, [&] {
        if (engine.landingSquashX() != (squashX.empty() ? 1.0 : squashX.back()))
            squashX.push_back(engine.landingSquashX());
        if (engine.landingSquashY() != (squashY.empty() ? 1.0 : squashY.back()))
            squashY.push_back(engine.landingSquashY());
    });

    ticks(1);
    EXPECT_EQ(engine.windowOrigin().y(), 0);
    EXPECT_EQ(engine.velocity(), QPointF(0, 0));
    EXPECT_EQ(engine.tumbleAngle(), 0);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    EXPECT_EQ(engine.currentFrameIndex(), 0);
    EXPECT_EQ(engine.aiDecisionCountdown(), 2.0);
    EXPECT_EQ(squashX, std::vector<double>{1.25});
    EXPECT_EQ(squashY, std::vector<double>{0.78});

    // 119 ms is one short of the 120 ms squash step, so nothing moves until the next millisecond.
    timers.advanceMs(119);
    EXPECT_EQ(squashX.size(), 1u);
    timers.advanceMs(1);
    EXPECT_EQ(squashX, (std::vector<double>{1.25, 0.94}));
    timers.advanceMs(120);
    EXPECT_EQ(squashX, (std::vector<double>{1.25, 0.94, 1}));
    EXPECT_EQ(squashY, (std::vector<double>{0.78, 1.06, 1}));
}

// Against the right side, x stays at 1480 (1600 less the box). Horizontal speed still decays by
// 0.98 per tick, and the tumble grows by 2.8 times that speed: 10 becomes 9.8, adding 27.44 to the
// tumble, then 9.604.
TEST_F(MovementEngineTest, AFallingPetAgainstASideKeepsDecayingAndTumbling)
{
    engine.setWindowOrigin(QPointF(1475, 500));
    engine.setVelocity(QPointF(10, 0));
    ticks(1);
    EXPECT_EQ(engine.windowOrigin().x(), 1480);
    EXPECT_DOUBLE_EQ(engine.velocity().x(), 9.8);
    EXPECT_DOUBLE_EQ(engine.tumbleAngle(), 9.8 * 2.8);
    ticks(1);
    EXPECT_EQ(engine.windowOrigin().x(), 1480);
    EXPECT_DOUBLE_EQ(engine.velocity().x(), 9.8 * 0.98);
    EXPECT_DOUBLE_EQ(engine.tumbleAngle(), 9.8 * 2.8 + 9.8 * 0.98 * 2.8);
}

// Sleep flag and action before one tick, the pointer and key idle seconds the input reports
// (nullopt when unknown), and the expected action, sleep flag and emitted particles after it.
struct SleepCase
{
    const char* name;
    bool asleepBefore;
    PetAction actionBefore;
    std::optional<double> pointerIdle;
    std::optional<double> keyIdle;
    PetAction actionAfter;
    bool asleepAfter;
    std::vector<std::string> particles;
};

using SleepTest = MovementEngineTableTest<SleepCase>;

TEST_P(SleepTest, IdleTimeSendsThePetToSleepAndInputWakesIt)
{
    const SleepCase& c = GetParam();
    engine.setWindowOrigin(QPointF(700, 0));
    engine.setIsIdleSleeping(c.asleepBefore);
    engine.triggerAction(c.actionBefore, 10);
    input.pointerIdle = c.pointerIdle;
    input.keyIdle = c.keyIdle;
    ticks(1);
    EXPECT_EQ(engine.currentAction(), c.actionAfter);
    EXPECT_EQ(engine.isIdleSleeping(), c.asleepAfter);
    EXPECT_EQ(particles.emitted, c.particles);
    // A wake restarts the countdown at 2 s, and the same tick then spends 0.033 s of it.
    if (c.asleepBefore && !c.asleepAfter) {
        EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), 2.0 - 0.033);
    }
}

// Sleep needs both idle times above 600 and an idle or sitting pet. Waking needs either idle time
// below 3 and shows a cheer with five sparkles, whatever action was showing. Exactly 3, or unknown
// idle times, change nothing.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, SleepTest,
    ::testing::Values(
        SleepCase{"ExactlySixHundredStaysAwake", false, PetAction::idle, 600, 600, PetAction::idle, false, {}},
        SleepCase{"JustOverSixHundredSleeps", false, PetAction::idle, 600.01, 900, PetAction::sleep, true, {}},
        SleepCase{"SittingFallsAsleep", false, PetAction::sit, 700, 700, PetAction::sleep, true, {}},
        SleepCase{"WalkingKeepsWalking", false, PetAction::walk, 700, 700, PetAction::walk, false, {}},
        SleepCase{"RecentKeysKeepItAwake", false, PetAction::idle, 5000, 100, PetAction::idle, false, {}},
        SleepCase{
            "UnknownIdleNeverSleeps", false, PetAction::idle, std::nullopt, std::nullopt, PetAction::idle, false, {}},
        SleepCase{"ExactlyThreeDoesNotWake", true, PetAction::sleep, 3, 3, PetAction::sleep, true, {}},
        SleepCase{
            "PointerMoveWakes", true, PetAction::sleep, 2.99, 900, PetAction::cheer, false, {"sparkles 5 @60,30"}},
        SleepCase{"KeyPressWakesWhateverItShowed",
                  true,
                  PetAction::walk,
                  900,
                  0,
                  PetAction::cheer,
                  false,
                  {"sparkles 5 @60,30"}}),
    caseName);

// The walk's 0.05 s countdown outlasts the first 0.033 s tick. On the second tick it runs out and
// the queued draw of 10 in 0..100 picks idle. Only on the third tick does the idle pet, 900 s
// without input, fall asleep, yet it still looks at the cursor until the fourth tick.
TEST_F(MovementEngineTest, AWalkerWhoseUserLeftSleepsOnTheTickAfterChoosingToStand)
{
    screen.pointer = QPointF(900, 200); // within sight of the pet's eyes
    engine.setWindowOrigin(QPointF(700, 0));
    engine.triggerAction(PetAction::walk, 0.05);
    input.setIdle(900);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::walk);

    random.push(drawInt(10, 0, 100)); // idle
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    ticks(1); // the gaze still saw an idle pet
    EXPECT_EQ(engine.currentAction(), PetAction::sleep);
    EXPECT_TRUE(engine.isLookingAtCursor());
    ticks(1);
    EXPECT_FALSE(engine.isLookingAtCursor());
}

// One action and music setting, the value the chance roll draws, and the particles that tick must
// emit.
struct ParticleCase
{
    const char* name;
    PetAction action;
    bool musicPlaying;
    bool reactionOn;
    bool idleSleeping;
    int draw;
    std::vector<std::string> particles;
};

// Music comes from a fake player through the monitor the engine reads.
class GroundParticleTest : public MovementEngineTableTest<ParticleCase>
{
protected:
    // Starts the monitor so the fake player's reports reach the engine.
    GroundParticleTest() { music.start(); }
};

TEST_P(GroundParticleTest, SleepMarksAndMusicNotesHaveTheirChance)
{
    const ParticleCase& c = GetParam();
    players.setPlaying(MusicSource::spotify, c.musicPlaying);
    // The monitor applies reports in a later turn of the event loop.
    QCoreApplication::processEvents();
    pet.setIsMusicReactionEnabled(c.reactionOn);
    engine.setWindowOrigin(QPointF(700, 0));
    engine.triggerAction(c.action, 10);
    engine.setIsIdleSleeping(c.idleSleeping);
    // Sleep rolls over 0 to 50 and music notes over 0 to 45; in these cases only a draw of 0
    // emits.
    random.push(c.action == PetAction::sleep ? drawInt(c.draw, 0, 50) : drawInt(c.draw, 0, 45));
    ticks(1);
    EXPECT_EQ(particles.emitted, c.particles);
}

// Zzz marks need a sleep action. Notes need music playing, the reaction switched on, an idle or
// sitting pet and no idle sleep.
INSTANTIATE_TEST_SUITE_P(
    Chances, GroundParticleTest,
    ::testing::Values(ParticleCase{"SleepDrawsZero", PetAction::sleep, false, false, false, 0, {"zzz @60,30"}},
                      ParticleCase{"SleepDrawsOne", PetAction::sleep, false, false, false, 1, {}},
                      ParticleCase{"MusicWhileIdle", PetAction::idle, true, true, false, 0, {"notes 1 @60,25"}},
                      ParticleCase{"MusicWhileSitting", PetAction::sit, true, true, false, 0, {"notes 1 @60,25"}},
                      ParticleCase{"MusicDrawsOne", PetAction::idle, true, true, false, 1, {}},
                      ParticleCase{"ReactionSwitchedOff", PetAction::idle, true, false, false, 0, {}},
                      ParticleCase{"NoMusic", PetAction::idle, false, true, false, 0, {}},
                      ParticleCase{"AsleepForLackOfInput", PetAction::idle, true, true, true, 0, {}},
                      ParticleCase{"MusicWhileWalking", PetAction::walk, true, true, false, 0, {}}),
    caseName);

// A walk or run from startX with a facing, and the expected x, facing, action and decision
// countdown one tick later.
struct EdgeCase
{
    const char* name;
    PetAction action;
    double startX;
    bool facingRight;
    double endX;
    bool endFacingRight;
    PetAction endAction;
    double countdown;
};

using EdgeTest = MovementEngineTableTest<EdgeCase>;

TEST_P(EdgeTest, WalksTurnAndRunsStopAtTheSides)
{
    const EdgeCase& c = GetParam();
    engine.setWindowOrigin(QPointF(c.startX, 0));
    engine.setIsFlippedHorizontally(c.facingRight);
    engine.triggerAction(c.action, 10);
    engine.setCurrentFrameIndex(5);
    ticks(1);
    EXPECT_DOUBLE_EQ(engine.windowOrigin().x(), c.endX);
    EXPECT_EQ(engine.isFlippedHorizontally(), c.endFacingRight);
    EXPECT_EQ(engine.currentAction(), c.endAction);
    EXPECT_DOUBLE_EQ(engine.aiDecisionCountdown(), c.countdown);
    // The animation frame is kept while the action goes on and reset to 0 when it changes.
    EXPECT_EQ(engine.currentFrameIndex(), c.endAction == c.action ? 5 : 0);
}

// A walk moves 1.35 per tick and a run 2.4. Reaching a side clamps x to 0 or 1480; a walk turns
// round with a 1 s countdown, and a run stops to idle with a 2 s countdown. Landing exactly on 0
// (1.35 - 1.35) still counts as reaching the left side.
INSTANTIATE_TEST_SUITE_P(
    Sides, EdgeTest,
    ::testing::Values(EdgeCase{"WalkRight", PetAction::walk, 700, true, 701.35, true, PetAction::walk, 10 - 0.033},
                      EdgeCase{"WalkLeft", PetAction::walk, 700, false, 698.65, false, PetAction::walk, 10 - 0.033},
                      EdgeCase{"WalkPastTheRight", PetAction::walk, 1479, true, 1480, false, PetAction::walk, 1.0},
                      EdgeCase{"WalkOntoTheLeft", PetAction::walk, 1.35, false, 0, true, PetAction::walk, 1.0},
                      EdgeCase{"RunRight", PetAction::run, 700, true, 702.4, true, PetAction::run, 10 - 0.033},
                      EdgeCase{"RunPastTheRight", PetAction::run, 1479, true, 1480, false, PetAction::idle, 2.0},
                      EdgeCase{"RunPastTheLeft", PetAction::run, 2, false, 0, true, PetAction::idle, 2.0}),
    caseName);

// A climb on the floor drops to idle but keeps frame 6, unlike a run stopped at a side. The eat
// started next has 0.066 s, so one 0.033 s tick leaves it eating in place.
TEST_F(MovementEngineTest, AClimbOnTheFloorBecomesIdleAndOtherActionsWaitForTheCountdown)
{
    engine.setWindowOrigin(QPointF(700, 0));
    engine.triggerAction(PetAction::climb, 10);
    engine.setCurrentFrameIndex(6);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::idle);
    EXPECT_EQ(engine.currentFrameIndex(), 6);

    engine.triggerAction(PetAction::eat, 0.066);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::eat);
    EXPECT_EQ(engine.windowOrigin(), QPointF(700, 0));
}

// A screen area (nullopt for no screen) and a start position for a sitting pet, with the position
// the one tick must report.
struct ClampCase
{
    const char* name;
    std::optional<QRectF> frame;
    QPointF start;
    std::optional<QPointF> reported; // nothing: the tick did nothing
};

using ClampTest = MovementEngineTableTest<ClampCase>;

// A sitting pet does not move by itself, so any change in the report comes from the clamp; with no
// screen the tick does not even spend the countdown.
TEST_P(ClampTest, TheUsableAreaHoldsThePetBox)
{
    const ClampCase& c = GetParam();
    screen.frame = c.frame;
    engine.setWindowOrigin(c.start);
    engine.triggerAction(PetAction::sit, 10);
    ticks(1);
    if (!c.reported) {
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(engine.windowOrigin(), c.start);
        EXPECT_EQ(engine.aiDecisionCountdown(), 10);
        return;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], *c.reported);
    EXPECT_EQ(engine.windowOrigin(), *c.reported);
}

// Areas narrower or lower than the 120-point box pin the pet to their left or bottom edge: 250
// becomes 200 in a 100-wide area, and 41 becomes 40 in a 60-high one.
INSTANTIATE_TEST_SUITE_P(
    Areas, ClampTest,
    ::testing::Values(ClampCase{"NoScreenDoesNothing", std::nullopt, {700, 0}, std::nullopt},
                      ClampCase{"StandingStillIsReported", QRectF(0, 0, 1600, 1000), {700, 0}, QPointF(700, 0)},
                      ClampCase{"LeftOfTheArea", QRectF(100, 48, 1500, 900), {20, 48}, QPointF(100, 48)},
                      ClampCase{"BelowARaisedFloor", QRectF(0, 48, 1600, 900), {700, 0}, QPointF(700, 48)},
                      ClampCase{"NarrowerThanThePet", QRectF(200, 0, 100, 1000), {250, 0}, QPointF(200, 0)},
                      ClampCase{"LowerThanThePet", QRectF(0, 40, 1600, 60), {700, 41}, QPointF(700, 40)}),
    caseName);

// The first tick keeps the pet on the raised floor at 48. Lowering the floor to 0 leaves it more
// than two points up, so the next tick starts a fall and applies one 0.8 step of gravity, giving
// 47.2.
TEST_F(MovementEngineTest, AFloorThatDropsMoreThanTwoPointsMakesThePetFall)
{
    screen.frame = QRectF(0, 48, 1600, 952);
    engine.setWindowOrigin(QPointF(700, 48));
    ticks(1);
    screen.frame = QRectF(0, 0, 1600, 1000);
    ticks(1);
    EXPECT_EQ(engine.currentAction(), PetAction::fall);
    EXPECT_DOUBLE_EQ(engine.windowOrigin().y(), 47.2);
}
