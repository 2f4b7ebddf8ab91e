/*
 * Checks puppetPose, which maps an absolute time, a set of activity flags and pointer-look inputs
 * to a PuppetPose of bob, breath and joint angles. It also checks puppetLookTilt and
 * puppetPoseIsCalm. Most expectations are written as the sine formulas the pose is built from,
 * evaluated at one fixed time kT, so each case shows which flag supplies which channel when
 * several flags are set together.
 */
#include "graphics/puppet/PuppetPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using std::abs;
using std::sin;

// kT is an arbitrary time at which the ear twitch is closed. a, b and c are the walk, idle and
// dance phases at that time, running at rates 8.5, 2.8 and 7.5.
constexpr double kT = 1.234;
const double a = 8.5 * kT;
const double b = 2.8 * kT;
const double c = 7.5 * kT;

// Builds flags from a setter lambda, so a case can switch on several flags in one expression.
PuppetFlags flags(std::function<void(PuppetFlags&)> set)
{
    PuppetFlags f;
    set(f);
    return f;
}

struct PoseCase
{
    const char* name;
    PuppetFlags flags;
    PuppetPoseInputs inputs;
    PuppetPose expected;
};

// Compares every channel with one tolerance; SCOPED_TRACE labels any failure with the case name.
void expectPose(const PuppetPose& got, const PuppetPose& want, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_NEAR(got.bob, want.bob, 1e-9);
    EXPECT_NEAR(got.breath, want.breath, 1e-9);
    EXPECT_NEAR(got.legLeftAngle, want.legLeftAngle, 1e-9);
    EXPECT_NEAR(got.legRightAngle, want.legRightAngle, 1e-9);
    EXPECT_NEAR(got.armLeftAngle, want.armLeftAngle, 1e-9);
    EXPECT_NEAR(got.armRightAngle, want.armRightAngle, 1e-9);
    EXPECT_NEAR(got.tailAngle, want.tailAngle, 1e-9);
    EXPECT_NEAR(got.wingAngle, want.wingAngle, 1e-9);
    EXPECT_NEAR(got.headAngle, want.headAngle, 1e-9);
    EXPECT_NEAR(got.earAngle, want.earAngle, 1e-9);
}

// At kT the ear twitch is off (sin(0.4 t) is about 0.47).
const double restingBob = 1.5 * sin(b);
const double restingBreath = 1 + 0.02 * sin(b);
const double restingTail = 14 * sin(2.5 * kT);
const double restingWing = 6 * sin(3 * kT);
const double restingHead = 2.5 * sin(1.5 * kT);

TEST(PuppetPose, AtRestAtTheEpochEverythingIsStill)
{
    // At t = 0 every sine is zero and the ear window is closed, so the default pose is matched
    // exactly.
    expectPose(puppetPose(0, {}, {}), PuppetPose{}, "all flags off, t = 0");
}

TEST(PuppetPose, FlagCombinationsFollowTheirPrecedence)
{
    PuppetPoseInputs stretchTargets;
    stretchTargets.targetHeadTilt = -7;
    stretchTargets.targetArmLRot = -24;
    stretchTargets.targetArmRRot = -20;

    // Each expected pose lists bob, breath, left and right leg, left and right arm, tail, wing,
    // head and ear. Walking replaces the idle bob with 3|sin a|, while the dance hop is added to
    // whichever base bob applies. Sleeping zeroes the bob, slows the breath to rate 1.3 and sinks
    // the head to -8 unless petting or typing claims the head.
    const PoseCase cases[] = {
        {"idle", {}, {}, {restingBob, restingBreath, 0, 0, 0, 0, restingTail, restingWing, restingHead, 0}},
        {"walking: legs opposed, arms against them, hopping",
         flags([](PuppetFlags& f) { f.isWalking = true; }),
         {},
         {3 * abs(sin(a)), restingBreath, 22 * sin(a), -22 * sin(a), -24 * sin(a), 24 * sin(a), 22 * sin(a),
          16 * sin(12 * kT), 3 * sin(a), 0}},
        {"walking and dancing: walking wins the tail and head, the dance hop adds",
         flags([](PuppetFlags& f) { f.isWalking = f.isDancing = true; }),
         {},
         {2.8 * abs(sin(c)) + 3 * abs(sin(a)), restingBreath, 22 * sin(a), -22 * sin(a), -24 * sin(a), 24 * sin(a),
          22 * sin(a), 16 * sin(12 * kT), 3 * sin(a), 3.5 * sin(c)}},
        {"dancing alone",
         flags([](PuppetFlags& f) { f.isDancing = true; }),
         {},
         {2.8 * abs(sin(c)) + restingBob, restingBreath, 0, 0, 0, 0, 26 * sin(c), restingWing, 4.5 * sin(c),
          3.5 * sin(c)}},
        {"hydration toast with its cheer",
         flags([](PuppetFlags& f) { f.isToasting = f.isCheering = true; }),
         {},
         {restingBob, restingBreath, 0, 0, -26, -26, 35 * sin(14 * kT), 16 * sin(12 * kT), 3.5 * sin(10 * kT), 0}},
        {"stretching overrides the toast for arms and head only",
         flags([](PuppetFlags& f) { f.isStretching = f.isToasting = true; }),
         stretchTargets,
         {restingBob, restingBreath, 0, 0, -24, -20, restingTail, restingWing, -7, 0}},
        {"toasting while petted: the toast sways the head, petting lays the ears",
         flags([](PuppetFlags& f) { f.isToasting = f.isPetted = true; }),
         {},
         {0.8 * sin(24 * kT), restingBreath, 0, 0, -26, -26, restingTail, restingWing, 3.5 * sin(10 * kT), -8}},
        {"a cheer during focus: both arms type, tail and wings cheer",
         flags([](PuppetFlags& f) { f.isWorking = f.isCheering = true; }),
         {},
         {restingBob, restingBreath, 0, 0, 16 * sin(18 * kT) - 18, -16 * sin(18 * kT) - 18, 35 * sin(14 * kT),
          16 * sin(12 * kT), 2.5 * sin(9 * kT), 0}},
        {"eating waves the left arm only",
         flags([](PuppetFlags& f) { f.isEating = true; }),
         {},
         {restingBob, restingBreath, 0, 0, 25 * sin(12 * kT) - 30, 0, restingTail, restingWing, restingHead, 0}},
        {"sleeping while petted: no base bob, head held up, ears laid",
         flags([](PuppetFlags& f) { f.isSleeping = f.isPetted = true; }),
         {},
         {0, 1 + 0.045 * sin(1.3 * kT), 0, 0, 0, 0, restingTail, restingWing, 8, -8}},
        {"sleeping sinks the head",
         flags([](PuppetFlags& f) { f.isSleeping = true; }),
         {},
         {0, 1 + 0.045 * sin(1.3 * kT), 0, 0, 0, 0, restingTail, restingWing, -8, 0}},
        {"sleeping during a focus period types instead of sinking",
         flags([](PuppetFlags& f) { f.isSleeping = f.isWorking = true; }),
         {},
         {0, 1 + 0.045 * sin(1.3 * kT), 0, 0, 16 * sin(18 * kT) - 18, -16 * sin(18 * kT) - 18, restingTail, restingWing,
          2.5 * sin(9 * kT), 0}},
    };
    // Every case runs at the same kT; only the flags and inputs differ.
    for (const PoseCase& pc : cases)
        expectPose(puppetPose(kT, pc.flags, pc.inputs), pc.expected, pc.name);
}

TEST(PuppetPose, TheHeadTurnsTowardsThePointerBySectors)
{
    struct LookCase
    {
        int index;
        double tilt;
    };
    // There are sixteen sectors. Indices 1 to 7 tilt by 1.2 per step (7 gives 8.4), indices 9 to
    // 15 mirror that with a minus sign (9 gives -8.4, 15 gives -1.2), and 0 and 8 give no tilt.
    const LookCase cases[] = {{0, 0}, {1, 1.2}, {4, 4.8}, {7, 8.4}, {8, 0}, {9, -8.4}, {12, -4.8}, {15, -1.2}};
    for (const LookCase& lc : cases) {
        SCOPED_TRACE(lc.index);
        PuppetPoseInputs in;
        in.isLookingAtCursor = true;
        in.lookDirectionIndex = lc.index;
        EXPECT_NEAR(puppetLookTilt({}, in), lc.tilt, 1e-12);
        // The tilt is added to the idle head sway rather than replacing it.
        EXPECT_NEAR(puppetPose(kT, {}, in).headAngle, restingHead + lc.tilt, 1e-9);
    }
}

TEST(PuppetPose, TheLookIsIgnoredWhenNotLookingOrBusy)
{
    PuppetPoseInputs in;
    // Without isLookingAtCursor the direction index is ignored.
    in.lookDirectionIndex = 4;
    EXPECT_EQ(puppetLookTilt({}, in), 0);
    in.isLookingAtCursor = true;
    // The unary plus turns each captureless lambda into a function pointer, so the braced list has
    // a single element type. Sleeping, working and stretching each cancel the tilt.
    for (auto set : {+[](PuppetFlags& f) { f.isSleeping = true; }, +[](PuppetFlags& f) { f.isWorking = true; },
                     +[](PuppetFlags& f) { f.isStretching = true; }})
        EXPECT_EQ(puppetLookTilt(flags(set), in), 0);
    // Petting holds the head at 8 whatever the look.
    EXPECT_EQ(puppetPose(kT, flags([](PuppetFlags& f) { f.isPetted = true; }), in).headAngle, 8);
}

TEST(PuppetPose, EarsTwitchOnlyInsideTheirWindow)
{
    // sin(0.4 t) peaks at t = pi / 0.8; the window is open around it and shut a quarter period later.
    const double peak = M_PI / 0.8;
    // Inside the window the ear angle is 7 sin(28 t).
    EXPECT_NEAR(puppetPose(peak, {}, {}).earAngle, 7 * sin(28 * peak), 1e-9);
    EXPECT_NE(puppetPose(peak + 0.05, {}, {}).earAngle, 0);
    // One second to either side, sin(0.4 t) equals cos(0.4), about 0.92, which is below the 0.94
    // at which the window opens.
    EXPECT_EQ(puppetPose(peak + 1.0, {}, {}).earAngle, 0);
    EXPECT_EQ(puppetPose(peak - 1.0, {}, {}).earAngle, 0);
}

TEST(PuppetPose, OnlyRestingPosesAwayFromTheEarTwitchAreCalm)
{
    const double quiet = 0.0; // sin(0.4 t) = 0: far from the twitch
    // Sleeping and stretching count as resting. Each of the seven quick flags makes the pose not
    // calm, even on top of sleeping.
    EXPECT_TRUE(puppetPoseIsCalm(quiet, {}));
    EXPECT_TRUE(puppetPoseIsCalm(quiet, flags([](PuppetFlags& f) { f.isSleeping = true; })));
    EXPECT_TRUE(puppetPoseIsCalm(quiet, flags([](PuppetFlags& f) { f.isStretching = true; })));
    const std::function<void(PuppetFlags&)> quick[] = {
        [](PuppetFlags& f) { f.isWalking = true; },  [](PuppetFlags& f) { f.isEating = true; },
        [](PuppetFlags& f) { f.isCheering = true; }, [](PuppetFlags& f) { f.isWorking = true; },
        [](PuppetFlags& f) { f.isPetted = true; },   [](PuppetFlags& f) { f.isDancing = true; },
        [](PuppetFlags& f) { f.isToasting = true; },
    };
    for (const auto& set : quick)
        EXPECT_FALSE(puppetPoseIsCalm(quiet, flags([&](PuppetFlags& f) {
            f.isSleeping = true;
            set(f);
        })));

    // The twitch, and a tenth of a second before it opens: sin(0.4 t) = 0.94 at t = asin(0.94) / 0.4.
    const double opens = std::asin(0.94) / 0.4;
    // The twitch itself and the 0.1 s before the window opens are both not calm, so calm ends
    // ahead of the window; half a second before, the pose is calm again.
    EXPECT_FALSE(puppetPoseIsCalm(M_PI / 0.8, {}));
    EXPECT_FALSE(puppetPoseIsCalm(opens - 0.1, {}));
    EXPECT_NE(puppetPose(opens + 0.01, {}, {}).earAngle, 0);
    EXPECT_TRUE(puppetPoseIsCalm(opens - 0.5, {}));
}

TEST(PuppetPose, PhasesRunOnAbsoluteTime)
{
    // About 25 years after the reference date, the walk still follows sin(8.5 t).
    const double t = 7.9e8 + 0.1;
    // At this magnitude 8.5 t is huge, so the tolerance is loosened to 1e-6. The walking bob, a
    // scaled absolute sine, is never negative.
    const PuppetPose pose = puppetPose(t, flags([](PuppetFlags& f) { f.isWalking = true; }), {});
    EXPECT_NEAR(pose.legLeftAngle, 22 * sin(8.5 * t), 1e-6);
    EXPECT_GE(pose.bob, 0);
}

} // namespace
