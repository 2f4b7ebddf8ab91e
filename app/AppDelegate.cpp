#include "AppDelegate.h"

#include "commands/HotkeyManager.h"
#include "commands/NooklingURLHandler.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/ActivityMonitor.h"
#include "engine/ActivityPrompts.h"
#include "engine/BreathingEngine.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/EventPrompts.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/MovementEngine.h"
#include "engine/ParticleEmitting.h"
#include "engine/PetInteractions.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "engine/UrlOpening.h"
#include "engine/WellnessPrompts.h"
#include "engine/WellnessTracker.h"
#include "graphics/atlas/TesseloAtlasEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/ActiveApplicationWatcher.h"
#include "platform/Appearance.h"
#include "platform/CalendarProviding.h"
#include "platform/CompositorWatcher.h"
#include "platform/MusicEventSource.h"
#include "platform/PlatformServices.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/puppet/DisplayTicker.h"
#include "window/MenuBarController.h"
#include "window/OnboardingWindowController.h"
#include "window/PetPanel.h"
#include "window/WindowController.h"

#include <QDesktopServices>

#include <utility>

namespace {

constexpr int kDecayIntervalMs = 10'000;
constexpr int kSaveIntervalMs = 60'000;

// Meeting links open in the user's default application.
class DesktopUrlOpener final : public UrlOpening
{
public:
    void openUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

} // namespace

AppDelegate::AppDelegate()
    : m_ownedTimers(std::make_unique<QtTimers>()),
      m_ownedRandom(std::make_unique<SeededRandom>(SeededRandom::defaultSeed())), m_clock(Clock::system()),
      m_timers(*m_ownedTimers), m_random(*m_ownedRandom), m_localization(LocalizationManager::shared()),
      m_settings(UserDefaults::settings())
{}

AppDelegate::AppDelegate(const Clock& clock, Timers& timers, RandomSource& random)
    : m_clock(clock), m_timers(timers), m_random(random), m_localization(LocalizationManager::shared()),
      m_settings(UserDefaults::settings())
{}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // Pet state: the one pet, and the interface language from it.
    m_atlas = std::make_unique<TesseloAtlasEngine>();
    m_storage = std::make_unique<StorageService>(
        m_settings, PetStateEnvironment{
                        .clock = &m_clock,
                        .applyLanguage = [this](AppLanguage language) { m_localization.setCurrentLanguage(language); },
                        .loadSpeciesAtlas =
                            [atlas = m_atlas.get(), &localization = m_localization](PetSpecies species) {
                                atlas->loadSpeciesAtlas(species, localization.currentLanguage());
                            },
                    });
    m_petState = m_storage->load();
    m_localization.setCurrentLanguage(m_petState->language());
    // Atlas.
    m_atlas->loadSpeciesAtlas(m_petState->species(), m_localization.currentLanguage());
    // Engines.
    buildEngines();
    m_pomodoro->onSessionCompleted = [pet = m_petState.get()](qint64 minutes) { pet->addFocusMinutes(minutes); };
    // Windows and menu. The windows follow the compositor and the desktop's appearance from here. The tray
    // menu's setup is where the calendar comes to life: the files' folder watches and hourly re-read, the
    // desktop's store connecting when the user connected it before, then the calendar monitor following the
    // calendar and its 30-second alert check.
    m_platform->compositorWatcher().start();
    m_platform->appearance().start();
    m_windowController->setup(*m_petState);
    m_platform->calendarProvider().start();
    m_calendar->start();
    m_menuBar = std::make_unique<MenuBarController>(MenuBarSources{
        .window = *m_windowController,
        .hud = *m_hudModel,
        .pomodoro = *m_pomodoro,
        .breathing = *m_breathing,
        .wellnessPrompts = *m_wellnessPrompts,
        .dailySummary = *m_dailySummary,
        .calendar = *m_calendar,
        .launchAtLogin = *m_launchAtLogin,
        .onboarding = *m_onboarding,
        .atlas = *m_atlas,
        .particles = *m_particles,
        .storage = *m_storage,
        .meetingLinks = *m_meetingLinks,
        .clock = m_clock,
        .appearance = m_platform->appearance(),
    });
    m_menuBar->setup(*m_petState);
    m_onboarding->setup(*m_petState);
    // Onboarding: a first run adopts a pet first; the pet appears, cheering, once it is adopted.
    if (!m_petState->hasCompletedOnboarding())
        m_onboarding->showOnboarding([controller = m_windowController.get()] { controller->showPet(); });
    // Background: the decay and save timers, the day's roll-over and the end-of-day check; hotkeys, music (the
    // players on the bus) and activity watching (key counting, the minute clock, application watching).
    startBackgroundTimers();
    m_dailySummary->start();
    m_hotkeys->start();
    m_platform->musicEventSource().start();
    m_music->start();
    m_platform->activeApplicationWatcher().start();
    m_activity->start();
    // Waiting commands: URLs and a reopen that came before the launch. URLs from later launches arrive
    // through the single-instance socket, wired by main().
    m_urlHandler->execute(std::exchange(m_pendingUrls, {}));
    if (std::exchange(m_pendingReopen, false))
        handleReopen();
}

void AppDelegate::handleReopen()
{
    if (!m_petState) {
        m_pendingReopen = true;
        return;
    }
    m_windowController->setGhostMode(false);
    if (!m_petState->hasCompletedOnboarding()) {
        m_onboarding->showOnboarding([controller = m_windowController.get()] { controller->showPet(); });
        return;
    }
    if (m_windowController->panel())
        m_windowController->panel()->orderFront();
    m_windowController->summonToCursor();
    m_windowController->showHUD();
}

void AppDelegate::buildEngines()
{
    m_platform = std::make_unique<PlatformServices>(m_clock, m_timers, m_settings);
    m_sprites = std::make_unique<SpriteRegistry>();
    // Rigs load when a view first shows their species: at start, the pet's own.
    m_puppets = std::make_unique<PuppetRegistry>(PuppetRegistry::defaultSearchRoots(), m_localization);
    m_particles = std::make_unique<ParticleManager>(m_random);
    m_particleEmitter = std::make_unique<ParticleManagerEmitter>(*m_particles);

    m_sound = std::make_unique<SoundFXManager>(m_platform->soundFX(), *m_petState);
    m_music = std::make_unique<MusicMonitor>(m_platform->musicEventSource());

    m_movement = std::make_unique<MovementEngine>(m_platform->screenGeometry(), m_platform->inputActivity(),
                                                  *m_particleEmitter, m_random, m_timers, *m_music, *m_petState);
    // The pointer's motion and the idle times it steps on come from raw input.
    m_platform->startRawInput();
    m_movement->start();
    m_ticker = std::make_unique<DisplayTicker>(m_timers);
    m_uiModel = std::make_unique<PetUIViewModel>();
    m_hudModel = std::make_unique<HUDViewModel>();
    m_interactions = std::make_unique<PetInteractions>(*m_petState, *m_movement, *m_sound, *m_particles, m_timers);
    m_dialogue = std::make_unique<DialogueEngine>(m_clock, m_timers, *m_sound, *m_movement, *m_particles);
    // It rolls the day over when it starts.
    m_dailySummary = std::make_unique<DailySummaryManager>(*m_petState, *m_storage, *m_dialogue, *m_sound, *m_particles,
                                                           m_clock, m_timers);
    m_wellness = std::make_unique<WellnessTracker>(*m_petState, *m_dailySummary, *m_sound, m_settings, m_clock);
    m_stretch = std::make_unique<StretchEngine>(m_timers, *m_sound, *m_wellness, *m_movement, *m_particles, *m_dialogue,
                                                m_localization);
    m_breathing = std::make_unique<BreathingEngine>(m_timers, *m_sound, *m_petState, *m_dailySummary, *m_dialogue);
    m_wellnessPrompts = std::make_unique<WellnessPrompts>(*m_dialogue, *m_wellness, *m_petState, *m_movement,
                                                          *m_particles, *m_sound, *m_stretch, m_localization, m_timers);
    m_activityPrompts = std::make_unique<WellnessActivityPrompts>(*m_wellnessPrompts, *m_dialogue);
    m_activity = std::make_unique<ActivityMonitor>(m_platform->keyMonitor(), m_platform->activeApplicationWatcher(),
                                                   *m_movement, *m_particles, *m_activityPrompts, *m_petState,
                                                   m_localization, m_random, m_timers);
    m_urlOpener = std::make_unique<DesktopUrlOpener>();
    m_meetingLinks = std::make_unique<MeetingLinkOpener>(*m_urlOpener);
    // The calendar monitor's alerts show as the pet's prompts; the prompts' snoozes go back to it. It starts
    // with the menu.
    m_calendar = std::make_unique<CalendarManager>(m_platform->calendarProvider(), m_clock, m_timers, m_settings);
    m_eventPrompts = std::make_unique<EventPrompts>(*m_dialogue, *m_wellness, *m_dailySummary, *m_petState, *m_movement,
                                                    *m_particles, *m_sound, *m_calendar, *m_meetingLinks,
                                                    m_localization, m_clock, m_timers);
    connect(m_calendar.get(), &CalendarManager::alertDue, m_eventPrompts.get(),
            &EventPrompts::triggerCalendarEventReminder);
    connect(m_calendar.get(), &CalendarManager::reminderDue, m_eventPrompts.get(), &EventPrompts::triggerReminderAlert);
    m_launchAtLogin = std::make_unique<LaunchAtLoginManager>(m_platform->launchAtLogin());
    m_pomodoro = std::make_unique<PomodoroManager>(*m_movement, *m_dailySummary, *m_sound, *m_eventPrompts,
                                                   m_platform->notifier(), m_timers);
    m_urlHandler = std::make_unique<NooklingURLHandler>(URLCommandTargets{
        .pet = *m_petState,
        .movement = *m_movement,
        .particles = *m_particles,
        .sound = *m_sound,
        .cheers = *m_eventPrompts,
        .toasts = *m_wellnessPrompts,
        .stretch = *m_stretch,
        .pomodoro = *m_pomodoro,
        .storage = *m_storage,
    });

    const PetViewSources viewSources{
        .puppet = {*m_puppets, *m_ticker, m_clock, m_platform->appearance(), *m_movement, *m_pomodoro, *m_music,
                   *m_stretch, *m_activity},
        .uiModel = *m_uiModel,
        .particles = *m_particles,
        .sprites = *m_sprites,
        .pointerButtons = m_platform->pointerButtons(),
    };
    const HUDSources hudSources{
        .model = *m_hudModel,
        .localization = m_localization,
        .appearance = m_platform->appearance(),
        .puppets = *m_puppets,
        .wellness = *m_wellness,
        .wellnessPrompts = *m_wellnessPrompts,
        .stretch = *m_stretch,
        .movement = *m_movement,
        .particles = *m_particles,
        .timers = m_timers,
        .random = m_random,
        .pomodoro = *m_pomodoro,
        .breathing = *m_breathing,
        .calendar = *m_calendar,
        .summary = *m_dailySummary,
        .meetingLinks = *m_meetingLinks,
        .clock = m_clock,
        .storage = *m_storage,
        .launchAtLogin = *m_launchAtLogin,
        .sound = *m_sound,
        .keyboardFocusReturn = m_platform->keyboardFocusReturn(),
        .onAdoptAgain =
            [this] {
                m_onboarding->showOnboarding([controller = m_windowController.get()] { controller->showPet(); });
            },
        .hasTray = [this] { return !m_menuBar || m_menuBar->hasTray(); },
    };
    m_windowController = std::make_unique<WindowController>(
        m_platform->screenGeometry(), m_platform->panelWindowHints(), m_platform->compositorWatcher(),
        m_platform->panelWindowSystem(), *m_movement, *m_interactions, *m_dialogue, viewSources,
        BubbleSources{*m_dialogue, *m_pomodoro, *m_stretch, *m_activity, m_localization, m_platform->appearance()},
        hudSources);
    m_hotkeys = std::make_unique<HotkeyManager>(m_platform->keyMonitor(), *m_petState, *m_sound, *m_pomodoro);
    m_hotkeys->setWindowActions({
        .summonToCursor = [controller = m_windowController.get()] { controller->summonToCursor(); },
        .toggleHUD = [controller = m_windowController.get()] { controller->toggleHUD(); },
    });
    m_onboarding = std::make_unique<OnboardingWindowController>(
        OnboardingSources{viewSources.puppet, m_localization, m_random}, *m_storage, m_platform->screenGeometry(),
        m_platform->compositorWatcher());
}

void AppDelegate::startBackgroundTimers()
{
    m_decayTimer = m_timers.createTimer();
    m_decayTimer->onTimeout = [pet = m_petState.get()] { pet->tickDecay(10); };
    m_decayTimer->start(kDecayIntervalMs);

    m_saveTimer = m_timers.createTimer();
    m_saveTimer->onTimeout = [this] { m_storage->save(*m_petState); };
    m_saveTimer->start(kSaveIntervalMs);
}

void AppDelegate::handleURLEvent(const QString& text)
{
    handleURLEvents({text});
}

// The raw texts go to the handler's own parser: a strict URL parser refuses forms it accepts. Before the
// launch has built the handler, texts wait for it in order.
void AppDelegate::handleURLEvents(const QStringList& texts)
{
    QStringList urls = texts;
    urls.removeAll(QString());
    if (!m_urlHandler) {
        m_pendingUrls.append(urls);
        return;
    }
    if (!urls.isEmpty())
        m_urlHandler->execute(urls);
}

void AppDelegate::applicationWillTerminate()
{
    // Before the launch there is nothing to stop or save.
    if (!m_petState)
        return;
    m_activity->stop();
    m_platform->activeApplicationWatcher().stop();
    m_music->stop();
    m_platform->musicEventSource().stop();
    m_hotkeys->stop();
    m_dailySummary->stop();
    m_decayTimer->stop();
    m_saveTimer->stop();
    m_calendar->stop();
    m_platform->calendarProvider().stop();
    m_platform->appearance().stop();
    m_platform->compositorWatcher().stop();
    m_movement->stop();
    m_platform->stopRawInput();
    m_storage->save(*m_petState);
    // Links still waiting are not run. The pet is saved as it is now: by the save above, or, when waiting
    // links held saves, once as the hold ends here.
    m_urlHandler->cancelPending();
}
