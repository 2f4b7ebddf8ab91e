#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class ActivityMonitor;
class ActivityPrompts;
class BreathingEngine;
class CalendarManager;
class Clock;
class DailySummaryManager;
class DialogueEngine;
class DisplayTicker;
class EventPrompts;
class HotkeyManager;
class MenuBarController;
class MovementEngine;
class MusicMonitor;
class NooklingURLHandler;
class OnboardingWindowController;
class ParticleManager;
class ParticleManagerEmitter;
class PetInteractions;
class PetState;
class HUDViewModel;
class LaunchAtLoginManager;
class LocalizationManager;
class MeetingLinkOpener;
class PetUIViewModel;
class PlatformServices;
class PomodoroManager;
class PuppetRegistry;
class QSettings;
class RandomSource;
class SoundFXManager;
class SpriteRegistry;
class StorageService;
class StretchEngine;
class TesseloAtlasEngine;
class Timer;
class Timers;
class UrlOpening;
class WellnessPrompts;
class WellnessTracker;
class WindowController;

// The composition root: builds the object graph at launch in the launch order, hands every object its
// collaborators, starts each at its launch step, runs the background timers and URL commands, and tears the
// graph down in reverse at the end. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // The real clock, Qt's timers and a random source seeded from the OS (or NOOK_RANDOM_SEED).
    AppDelegate();
    // Time and chance from the caller (tests); both must outlive the delegate. Both take the process's
    // localization manager and settings store.
    AppDelegate(const Clock& clock, Timers& timers, RandomSource& random);
    ~AppDelegate() override;

    // The launch sequence; runs once the event loop is up.
    void applicationDidFinishLaunching();
    // A URL as text from outside (command line, another launch), parsed by the URL handler as it stands;
    // texts that come before the launch run after it.
    void handleURLEvent(const QString& text);
    // The texts of one message (a later launch's, or this launch's arguments), in order.
    void handleURLEvents(const QStringList& texts);
    // A later launch without links asks for the pet back: click-through goes off, and the adoption screen
    // opens when no pet is adopted yet, else the pet comes to the pointer with the HUD open. One that comes
    // before the launch is done runs after it.
    void handleReopen();
    // The shutdown sequence: watchers stopped, timers stopped, state saved.
    void applicationWillTerminate();

    // What the launch built; null before it.
    PetState* petState() const { return m_petState.get(); }
    TesseloAtlasEngine* atlas() const { return m_atlas.get(); }
    Timer* decayTimer() const { return m_decayTimer.get(); }
    Timer* saveTimer() const { return m_saveTimer.get(); }
    StorageService& storage() const { return *m_storage; }
    HotkeyManager* hotkeys() const { return m_hotkeys.get(); }
    MusicMonitor* music() const { return m_music.get(); }
    ActivityMonitor* activity() const { return m_activity.get(); }
    PomodoroManager* pomodoro() const { return m_pomodoro.get(); }
    HUDViewModel* hudModel() const { return m_hudModel.get(); }
    LaunchAtLoginManager* launchAtLogin() const { return m_launchAtLogin.get(); }
    MovementEngine* movement() const { return m_movement.get(); }
    SoundFXManager* sound() const { return m_sound.get(); }
    DialogueEngine* dialogue() const { return m_dialogue.get(); }
    DailySummaryManager* dailySummary() const { return m_dailySummary.get(); }
    WellnessTracker* wellness() const { return m_wellness.get(); }
    StretchEngine* stretch() const { return m_stretch.get(); }
    BreathingEngine* breathing() const { return m_breathing.get(); }
    WellnessPrompts* wellnessPrompts() const { return m_wellnessPrompts.get(); }
    EventPrompts* eventPrompts() const { return m_eventPrompts.get(); }
    CalendarManager* calendar() const { return m_calendar.get(); }
    WindowController* windowController() const { return m_windowController.get(); }
    MenuBarController* menuBar() const { return m_menuBar.get(); }
    OnboardingWindowController* onboarding() const { return m_onboarding.get(); }

private:
    void buildEngines();
    void startBackgroundTimers();

    std::unique_ptr<Timers> m_ownedTimers;
    std::unique_ptr<RandomSource> m_ownedRandom;
    const Clock& m_clock;
    Timers& m_timers;
    RandomSource& m_random;
    // The interface language and the settings store, handed to everything that reads them.
    LocalizationManager& m_localization;
    QSettings& m_settings;

    // Built in this order by the launch, and so destroyed in reverse: nothing outlives what it holds.
    std::unique_ptr<TesseloAtlasEngine> m_atlas;
    std::unique_ptr<StorageService> m_storage;
    std::unique_ptr<PetState> m_petState;
    std::unique_ptr<PlatformServices> m_platform;
    std::unique_ptr<SpriteRegistry> m_sprites;
    std::unique_ptr<PuppetRegistry> m_puppets;
    std::unique_ptr<ParticleManager> m_particles;
    std::unique_ptr<ParticleManagerEmitter> m_particleEmitter;
    std::unique_ptr<SoundFXManager> m_sound;
    std::unique_ptr<MusicMonitor> m_music;
    std::unique_ptr<MovementEngine> m_movement;
    std::unique_ptr<DisplayTicker> m_ticker;
    std::unique_ptr<PetUIViewModel> m_uiModel;
    std::unique_ptr<HUDViewModel> m_hudModel;
    std::unique_ptr<PetInteractions> m_interactions;
    std::unique_ptr<DialogueEngine> m_dialogue;
    std::unique_ptr<DailySummaryManager> m_dailySummary;
    std::unique_ptr<WellnessTracker> m_wellness;
    std::unique_ptr<StretchEngine> m_stretch;
    std::unique_ptr<BreathingEngine> m_breathing;
    std::unique_ptr<WellnessPrompts> m_wellnessPrompts;
    std::unique_ptr<ActivityPrompts> m_activityPrompts;
    std::unique_ptr<ActivityMonitor> m_activity;
    std::unique_ptr<UrlOpening> m_urlOpener;
    std::unique_ptr<MeetingLinkOpener> m_meetingLinks;
    std::unique_ptr<CalendarManager> m_calendar;
    std::unique_ptr<EventPrompts> m_eventPrompts;
    std::unique_ptr<LaunchAtLoginManager> m_launchAtLogin;
    std::unique_ptr<PomodoroManager> m_pomodoro;
    std::unique_ptr<NooklingURLHandler> m_urlHandler;
    std::unique_ptr<WindowController> m_windowController;
    // Its window actions reach the window controller.
    std::unique_ptr<HotkeyManager> m_hotkeys;
    std::unique_ptr<OnboardingWindowController> m_onboarding;
    std::unique_ptr<MenuBarController> m_menuBar;
    std::unique_ptr<Timer> m_decayTimer;
    std::unique_ptr<Timer> m_saveTimer;
    QStringList m_pendingUrls;
    bool m_pendingReopen = false;
};
