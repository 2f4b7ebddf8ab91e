/*
 * Table-driven checks of the two rules behind the puppet's look: puppetFlags turns engine readings
 * into flags, and puppetWantedProps turns those flags plus the frontmost application's category
 * into the props to show. Small builders start from default readings and set only the fields a
 * case needs, and each row is checked under SCOPED_TRACE so a failure names its row. The cases pin
 * the precedence: a focus period that runs unpaused makes an idle puppet work, music makes it
 * dance only when idle and not focusing, and sleeping or working wins over dancing.
 */
#include "ui/puppet/PuppetFrameRules.h"

#include <gtest/gtest.h>

namespace {

// One row: a label shown on failure, the readings fed in and the flags expected out.
struct FlagCase
{
    const char* name;
    PuppetEngineReadings readings;
    PuppetFlags expected;
};

// Default readings with only the action set; every other reading keeps its default value.
PuppetEngineReadings action(PetAction a)
{
    PuppetEngineReadings r;
    r.action = a;
    return r;
}

PuppetEngineReadings pomodoro(PetAction a, PomodoroState state, bool paused)
{
    PuppetEngineReadings r = action(a);
    r.pomodoroState = state;
    r.isPomodoroPaused = paused;
    return r;
}

PuppetEngineReadings music(PetAction a, bool playing, bool reactionOn)
{
    PuppetEngineReadings r = action(a);
    r.isMusicPlaying = playing;
    r.isMusicReactionEnabled = reactionOn;
    return r;
}

// Compares each of the nine flags on its own, so a failure names the flag that differs, and
// SCOPED_TRACE adds the row's name.
void expectFlags(const PuppetFlags& got, const PuppetFlags& want, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(got.isWalking, want.isWalking);
    EXPECT_EQ(got.isEating, want.isEating);
    EXPECT_EQ(got.isCheering, want.isCheering);
    EXPECT_EQ(got.isSleeping, want.isSleeping);
    EXPECT_EQ(got.isWorking, want.isWorking);
    EXPECT_EQ(got.isPetted, want.isPetted);
    EXPECT_EQ(got.isDancing, want.isDancing);
    EXPECT_EQ(got.isStretching, want.isStretching);
    EXPECT_EQ(got.isToasting, want.isToasting);
}

//                       walk   eat    cheer  sleep  work   pet    dance  stretch toast
const PuppetFlags kNone{};
// Positional aggregate initialisation follows the column order above: kWalking sets only the first
// flag, kWorking the fifth, kDancing the seventh, and every unlisted flag is false.
const PuppetFlags kWalking{true};
const PuppetFlags kWorking{false, false, false, false, true};
const PuppetFlags kDancing{false, false, false, false, false, false, true};

TEST(PuppetFrameRules, FlagsFollowTheActionAndTheEngines)
{
    // Petting, toasting and stretching have no builder, so these readings are set by hand on top
    // of an action.
    PuppetEngineReadings petted = action(PetAction::walk);
    petted.isBeingPet = true;
    PuppetEngineReadings toastAndStretch = action(PetAction::cheer);
    toastAndStretch.isToastingHydration = true;
    toastAndStretch.isStretchActive = true;

    const FlagCase cases[] = {
        {"walk", action(PetAction::walk), kWalking},
        {"run", action(PetAction::run), kWalking},
        {"eat", action(PetAction::eat), {false, true}},
        {"cheer", action(PetAction::cheer), {false, false, true}},
        {"sleep", action(PetAction::sleep), {false, false, false, true}},
        {"work", action(PetAction::work), kWorking},
        {"sit", action(PetAction::sit), kNone},
        {"idle", action(PetAction::idle), kNone},
        {"climb", action(PetAction::climb), kNone},
        {"fall", action(PetAction::fall), kNone},
        {"dragged", action(PetAction::dragged), kNone},
        {"pouting", action(PetAction::pouting), kNone},
        {"work with the timer paused", pomodoro(PetAction::work, PomodoroState::focusing, true), kWorking},
        {"idle, focusing and paused", pomodoro(PetAction::idle, PomodoroState::focusing, true), kNone},
        {"idle, focusing", pomodoro(PetAction::idle, PomodoroState::focusing, false), kWorking},
        {"idle, on a break", pomodoro(PetAction::idle, PomodoroState::breaking, false), kNone},
        {"music with the reaction off", music(PetAction::idle, true, false), kNone},
        {"music while asleep", music(PetAction::sleep, true, true), {false, false, false, true}},
        {"music while working", music(PetAction::work, true, true), kWorking},
        {"music while idle", music(PetAction::idle, true, true), kDancing},
        {"no music, reaction on", music(PetAction::idle, false, true), kNone},
        {"walking while petted", petted, {true, false, false, false, false, true}},
        {"toast, cheer and stretch at once",
         toastAndStretch,
         {false, false, true, false, false, false, false, true, true}},
    };
    for (const FlagCase& fc : cases)
        expectFlags(puppetFlags(fc.readings), fc.expected, fc.name);

    // Music while a focus period runs: working, so no dance.
    PuppetEngineReadings focusedMusic = music(PetAction::idle, true, true);
    // Joins the music and focus readings, which no single builder does; the expected kWorking
    // shows that focus beats dancing.
    focusedMusic.pomodoroState = PomodoroState::focusing;
    expectFlags(puppetFlags(focusedMusic), kWorking, "music during focus");
}

// One prop row: flags and category in, and the props expected, listed in PuppetProp's index order.
struct PropCase
{
    const char* name;
    PuppetFlags flags;
    FrontmostAppCategory category;
    std::vector<PuppetProp> expected;
};

TEST(PuppetFrameRules, PropsFollowTheFlagsAndTheFrontmostApplication)
{
    using C = FrontmostAppCategory;
    using P = PuppetProp;
    const PuppetFlags sleeping{false, false, false, true};
    // Toasting is the ninth flag; workingToast pairs it with working, the fifth, so the laptop and
    // the water cup show together.
    const PuppetFlags toasting{false, false, true, false, false, false, false, false, true};
    const PuppetFlags workingToast{false, false, false, false, true, false, false, false, true};
    const PropCase cases[] = {
        {"standard", kNone, C::standard, {}},
        {"writing", kNone, C::writing, {}},
        {"coding", kNone, C::coding, {P::glasses}},
        {"design", kNone, C::design, {P::paintBrush}},
        {"media", kNone, C::media, {P::popcorn}},
        {"working on a design tool", kWorking, C::design, {P::laptop}},
        {"working on a coding tool", kWorking, C::coding, {P::glasses, P::laptop}},
        {"sleeping on a coding tool", sleeping, C::coding, {P::glasses}},
        {"sleeping on a media application", sleeping, C::media, {}},
        {"toasting while working", workingToast, C::standard, {P::laptop, P::waterCup}},
        {"toasting on a design tool", toasting, C::design, {P::paintBrush, P::waterCup}},
        {"walking on a media application", kWalking, C::media, {P::popcorn}},
    };
    // The set is read index by index from 0 to kPuppetPropCount - 1, so the shown vector comes out
    // in enum order and each expected list must be written in that order too, for example glasses
    // before laptop and laptop before waterCup.
    for (const PropCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        const PuppetPropSet got = puppetWantedProps(pc.flags, pc.category);
        std::vector<PuppetProp> shown;
        for (int i = 0; i < kPuppetPropCount; ++i) {
            if (got[std::size_t(i)])
                shown.push_back(PuppetProp(i));
        }
        EXPECT_EQ(shown, pc.expected);
    }
}

} // namespace
