/*
 * Builds the pet window's whole set of engines, services and view models over test fakes, and
 * hands them to views as source bundles. Members are constructed in declaration order, so each one
 * may only take members declared above it; moving one above something it uses would hand it an
 * object not yet built. The settings store and the localization manager are process-wide and
 * shared with every other scene, so what a test writes to them lasts until that test ends.
 */
#pragma once

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "engine/ActivityMonitor.h"
#include "engine/ActivityPrompts.h"
#include "engine/BreathingEngine.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/EventPrompts.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/MovementEngine.h"
#include "engine/PetInteractions.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "engine/WellnessPrompts.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"
#include "support/FakeActiveApplicationWatcher.h"
#include "support/FakeAppearance.h"
#include "support/FakeCalendarProvider.h"
#include "support/FakeClock.h"
#include "support/FakeInputActivity.h"
#include "support/FakeKeyboardFocusReturn.h"
#include "support/FakeKeyMonitor.h"
#include "support/FakeLaunchAtLogin.h"
#include "support/FakeMusicEventSource.h"
#include "support/FakeNotifier.h"
#include "support/FakePointerButtons.h"
#include "support/FakeScreenGeometry.h"
#include "support/FakeSoundFX.h"
#include "support/FakeTimers.h"
#include "support/FakeUrlOpener.h"
#include "support/RecordingParticles.h"
#include "support/ScriptedRandom.h"
#include "ui/bubble/BubbleSources.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/PetHUDView.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/pet/PetView.h"
#include "ui/puppet/DisplayTicker.h"
#include "ui/puppet/PuppetPetView.h"

// The pet window's object graph over fakes: virtual time, scripted chance, a 1600 x 1000 screen, input
// idle for 10 s, the motion engine's emissions and the sounds played recorded. The engine's loops do not run; tests
// step it or advance the timers. The end-of-day check and the activity monitor are started, as at launch. Rigs
// come from `rigRoots` (none by default).
struct PetScene
{
    // Only `puppets` is given here; every other member is built from its default initializer, top
    // to bottom, before the body runs.
    explicit PetScene(const QStringList& rigRoots = {}) : puppets(rigRoots, LocalizationManager::shared())
    {
        // Started only once the whole graph has been built.
        summary.start();
        activity.start();
    }

    // Builds a fresh bundle on each call over this scene's members; viewSources nests one of these
    // in its own bundle.
    PuppetSources puppetSources()
    {
        return {puppets, ticker, clock, appearance, movement, pomodoro, music, stretch, activity};
    }
    PetViewSources viewSources() { return {puppetSources(), uiModel, particles, sprites, pointerButtons}; }
    BubbleSources bubbleSources() { return {dialogue, pomodoro, stretch, activity, localization, appearance}; }
    // Over the scene's recording keyboard return, or `keyboardReturn` (a real display's).
    HUDSources hudSources(KeyboardFocusReturn* keyboardReturn = nullptr)
    {
        return {hudModel,      localization, appearance,
                puppets,       wellness,     wellnessPrompts,
                stretch,       movement,     particles,
                timers,        random,       pomodoro,
                breathing,     calendar,     summary,
                meetingLinks,  clock,        storage,
                launchAtLogin, sound,        keyboardReturn ? *keyboardReturn : keyboard};
    }

    // Declared first because timers, pet, storage, dialogue and others below take it.
    FakeClock clock;
    FakeTimers timers{clock};
    // With nothing scripted, every draw is 0.5; a test pushes values before the draw it wants to
    // steer.
    ScriptedRandom random;
    FakeScreenGeometry screen;
    FakePointerButtons pointerButtons;
    FakeKeyboardFocusReturn keyboard;
    FakeInputActivity input;
    // Only `movement` emits here; the other parts share `particles` instead.
    RecordingParticles emitted;
    // Receives what `sound` plays.
    FakeSoundFX soundFX;
    FakeMusicEventSource musicSource;
    FakeKeyMonitor keys;
    FakeActiveApplicationWatcher applications;
    FakeAppearance appearance;
    // Uses default parameters, timed by the fake clock.
    PetState pet{PetState::Params{}, {.clock = &clock}};
    SpriteRegistry sprites;
    PuppetRegistry puppets;
    ParticleManager particles{random};
    SoundFXManager sound{soundFX, pet};
    MusicMonitor music{musicSource};
    MovementEngine movement{screen, input, emitted, random, timers, music, pet};
    DisplayTicker ticker{timers};
    PetUIViewModel uiModel;
    PetInteractions interactions{pet, movement, sound, particles, timers};
    DialogueEngine dialogue{clock, timers, sound, movement, particles};
    // Storage, wellness and calendar share the process-wide settings store, which TestMain empties
    // after each test.
    StorageService storage{UserDefaults::settings(), {.clock = &clock}};
    DailySummaryManager summary{pet, storage, dialogue, sound, particles, clock, timers};
    WellnessTracker wellness{pet, summary, sound, UserDefaults::settings(), clock};
    // Shared by the whole process rather than owned by the scene; a language a test picks stays
    // until the test ends.
    LocalizationManager& localization = LocalizationManager::shared();
    StretchEngine stretch{timers, sound, wellness, movement, particles, dialogue, localization};
    // Without access and events until a test grants them; not started.
    FakeCalendarProvider calendarProvider{false};
    CalendarManager calendar{calendarProvider, clock, timers, UserDefaults::settings()};
    FakeUrlOpener urls;
    MeetingLinkOpener meetingLinks{urls};
    FakeNotifier notifier;
    // Declared after calendar and meetingLinks, which it takes, and before pomodoro, which takes
    // it.
    EventPrompts prompts{dialogue, wellness, summary,      pet,          movement, particles,
                         sound,    calendar, meetingLinks, localization, clock,    timers};
    PomodoroManager pomodoro{movement, summary, sound, prompts, notifier, timers};
    HUDViewModel hudModel;
    WellnessPrompts wellnessPrompts{dialogue, wellness, pet, movement, particles, sound, stretch, localization, timers};
    // Built over wellnessPrompts and dialogue, and given to activity below.
    WellnessActivityPrompts activityPrompts{wellnessPrompts, dialogue};
    ActivityMonitor activity{keys, applications, movement, particles, activityPrompts,
                             pet,  localization, random,   timers};
    BreathingEngine breathing{timers, sound, pet, summary, dialogue};
    FakeLaunchAtLogin login{false};
    LaunchAtLoginManager launchAtLogin{login};
};
