/*
 * Turns one tick's engine readings into frame flags, then turns those flags and the frontmost
 * application's category into the set of props to show. Both functions are pure, and the second
 * takes the first's output.
 */
#include "PuppetFrameRules.h"

PuppetFlags puppetFlags(const PuppetEngineReadings& r)
{
    PuppetFlags f;
    f.isWalking = r.action == PetAction::walk || r.action == PetAction::run;
    f.isEating = r.action == PetAction::eat;
    f.isCheering = r.action == PetAction::cheer;
    f.isSleeping = r.action == PetAction::sleep;
    // Working also covers a running, unpaused focus phase of the pomodoro, whatever the pet's
    // action is.
    f.isWorking = r.action == PetAction::work || (r.pomodoroState == PomodoroState::focusing && !r.isPomodoroPaused);
    f.isPetted = r.isBeingPet;
    // Dancing needs both music and the reaction setting, and gives way to sleeping and working.
    f.isDancing = r.isMusicPlaying && r.isMusicReactionEnabled && !f.isSleeping && !f.isWorking;
    f.isStretching = r.isStretchActive;
    f.isToasting = r.isToastingHydration;
    return f;
}

PuppetPropSet puppetWantedProps(const PuppetFlags& flags, FrontmostAppCategory category)
{
    PuppetPropSet wanted{};
    auto want = [&](PuppetProp prop) { wanted[std::size_t(prop)] = true; };
    // Glasses depend only on the category, so a sleeping or working pet still wears them.
    if (category == FrontmostAppCategory::coding)
        want(PuppetProp::glasses);
    // The hand prop: the first rule that holds wins; a sleeping pet holds none.
    if (flags.isWorking)
        want(PuppetProp::laptop);
    else if (!flags.isSleeping && category == FrontmostAppCategory::design)
        want(PuppetProp::paintBrush);
    else if (!flags.isSleeping && category == FrontmostAppCategory::media)
        want(PuppetProp::popcorn);
    if (flags.isToasting)
        want(PuppetProp::waterCup);
    return wanted;
}
