#pragma once

// The frame flags, derived from the engines on every tick; several may hold at once.
struct PuppetFlags
{
    bool isWalking = false;
    bool isEating = false;
    bool isCheering = false;
    bool isSleeping = false;
    bool isWorking = false;
    bool isPetted = false;
    bool isDancing = false;
    bool isStretching = false;
    bool isToasting = false;
};

// What the pose reads from the stretch coach and the motion engine's gaze.
struct PuppetPoseInputs
{
    double targetHeadTilt = 0; // degrees, read only while stretching
    double targetArmLRot = 0;
    double targetArmRRot = 0;
    bool isLookingAtCursor = false;
    int lookDirectionIndex = 0; // sixteenths of a turn, 0 straight up, clockwise
};

// One frame's pose. Angles in degrees (positive turns clockwise on screen); bob in points, positive lifts.
struct PuppetPose
{
    double bob = 0;
    double breath = 1;
    double legLeftAngle = 0;
    double legRightAngle = 0;
    double armLeftAngle = 0;
    double armRightAngle = 0;
    double tailAngle = 0;
    double wingAngle = 0;
    double headAngle = 0;
    double earAngle = 0;
};

// The head's turn towards the pointer, in degrees.
double puppetLookTilt(const PuppetFlags& flags, const PuppetPoseInputs& inputs);

// The pose at `t` seconds since 2001-01-01 UTC. Pure: no memory, no randomness.
PuppetPose puppetPose(double t, const PuppetFlags& flags, const PuppetPoseInputs& inputs);

// Whether the pose at `t` changes slowly enough to be drawn a few times a second: standing, sitting,
// asleep or stretching with no other flag, and the ear not twitching (nor about to within a tenth of a
// second).
bool puppetPoseIsCalm(double t, const PuppetFlags& flags);
