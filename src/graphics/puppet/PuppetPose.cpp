/*
 * Turns a time in seconds and the frame's flags into one pose of the rig. Each limb's angle, the
 * body's bob and its breathing scale is a sine of absolute time, and the first flag that claims
 * that limb chooses which sine, so the result depends only on the arguments. puppetLookTilt adds
 * the gaze to the head when no flag overrides it. puppetPoseIsCalm uses the same ear-twitch
 * threshold as puppetPose, with an earlier margin, to tell callers when the pose changes slowly.
 */
#include "PuppetPose.h"

#include <cmath>

double puppetLookTilt(const PuppetFlags& f, const PuppetPoseInputs& in)
{
    // Sleeping, working and stretching pose the head themselves, so the gaze is ignored for them.
    if (!in.isLookingAtCursor || f.isSleeping || f.isWorking || f.isStretching)
        return 0;
    // The index counts sixteenths clockwise from up. Indices 1 to 7 lean right by 1.2° per step,
    // so 4 gives 4.8°; 9 to 15 lean left by their distance from 16, so 12 gives -4.8°. Indices 0
    // and 8 and any value outside 0..15 give no tilt.
    const int k = in.lookDirectionIndex;
    if (k >= 1 && k <= 7)
        return 1.2 * k;
    if (k >= 9 && k <= 15)
        return -1.2 * (16 - k);
    return 0;
}

namespace {

// The ear twitches while sin(0.4 t) is above this.
constexpr double kEarTwitchFrom = 0.94;
// A little earlier, so that a slow step never lands in the twitch.
constexpr double kEarTwitchSoon = 0.92;

} // namespace

bool puppetPoseIsCalm(double t, const PuppetFlags& f)
{
    // A stretch holds each step's pose; everything else it moves, it moves as standing does.
    const bool onlyRests =
        !f.isWalking && !f.isEating && !f.isCheering && !f.isWorking && !f.isPetted && !f.isDancing && !f.isToasting;
    // sin(0.4 t) passes 0.92 before it reaches 0.94, so a frame just before a twitch already
    // counts as not calm.
    return onlyRests && std::sin(0.4 * t) <= kEarTwitchSoon;
}

PuppetPose puppetPose(double t, const PuppetFlags& f, const PuppetPoseInputs& in)
{
    using std::abs;
    using std::sin;
    // Absolute time keeps every oscillation's phase across changes of action.
    const double a = 8.5 * t;
    const double b = 2.8 * t;
    const double c = 7.5 * t;
    PuppetPose p;

    // The dance hop adds to whichever base bob the other flags choose, so a walking dancer bobs by
    // both; abs() keeps the hop at or above rest.
    const double dance = f.isDancing ? 2.8 * abs(sin(c)) : 0.0;
    double base;
    // Walking outranks sleeping, which outranks petting; with none of them the body sways slowly.
    if (f.isWalking)
        base = 3 * abs(sin(a));
    else if (f.isSleeping)
        base = 0;
    else if (f.isPetted)
        base = 0.8 * sin(24 * t);
    else
        base = 1.5 * sin(b);
    p.bob = dance + base;

    // Asleep, the breath is deeper and slower: ±4.5% at 1.3 rad/s, against ±2% at the sway rate.
    p.breath = f.isSleeping ? 1 + 0.045 * sin(1.3 * t) : 1 + 0.02 * sin(b);

    p.legLeftAngle = f.isWalking ? 22 * sin(a) : 0;
    p.legRightAngle = f.isWalking ? -22 * sin(a) : 0;

    // Each limb checks the flags in its own order and takes the first match, so precedence differs
    // by limb; an arm with no match stays at 0.
    if (f.isStretching)
        p.armLeftAngle = in.targetArmLRot;
    else if (f.isToasting)
        p.armLeftAngle = -26;
    else if (f.isWorking)
        p.armLeftAngle = 16 * sin(18 * t) - 18;
    else if (f.isCheering || f.isEating)
        p.armLeftAngle = 25 * sin(12 * t) - 30;
    else if (f.isWalking)
        p.armLeftAngle = -24 * sin(a);

    // The right arm has no cheering or eating branch, so only the left arm waves for those.
    if (f.isStretching)
        p.armRightAngle = in.targetArmRRot;
    else if (f.isToasting)
        p.armRightAngle = -26;
    else if (f.isWorking)
        p.armRightAngle = -16 * sin(18 * t) - 18;
    else if (f.isWalking)
        p.armRightAngle = 24 * sin(a);

    if (f.isCheering)
        p.tailAngle = 35 * sin(14 * t);
    else if (f.isWalking)
        p.tailAngle = 22 * sin(a);
    else if (f.isDancing)
        p.tailAngle = 26 * sin(c);
    else
        p.tailAngle = 14 * sin(2.5 * t);

    // Wings flap fast for cheering or walking and drift slowly otherwise.
    p.wingAngle = (f.isCheering || f.isWalking) ? 16 * sin(12 * t) : 6 * sin(3 * t);

    const double lookTilt = puppetLookTilt(f, in);
    double headBase;
    if (f.isWorking)
        headBase = 2.5 * sin(9 * t);
    else if (f.isWalking)
        headBase = 3 * sin(a);
    else if (f.isSleeping)
        headBase = -8;
    else if (f.isDancing)
        headBase = 4.5 * sin(c);
    else
        headBase = 2.5 * sin(1.5 * t);

    // Stretching, toasting and petting set the head angle outright and drop both the sway and the
    // gaze. Otherwise the tilt adds to the sway: walking with index 2 gives 3 sin(a) + 2.4.
    if (f.isStretching)
        p.headAngle = in.targetHeadTilt;
    else if (f.isToasting)
        p.headAngle = 3.5 * sin(10 * t);
    else if (f.isPetted)
        p.headAngle = 8;
    else
        p.headAngle = headBase + lookTilt;

    if (f.isPetted)
        p.earAngle = -8;
    else if (f.isDancing)
        p.earAngle = 3.5 * sin(c);
    else
        p.earAngle = sin(0.4 * t) > kEarTwitchFrom ? 7 * sin(28 * t) : 0;

    return p;
}
