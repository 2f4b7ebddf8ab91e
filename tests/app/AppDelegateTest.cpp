/*
 * Drives the application root end to end: each test stores a pet through the storage service in
 * the shared settings, or stores none for a first run, then calls applicationDidFinishLaunching
 * and checks what the launch wired up through the delegate's accessors. Several effects are queued
 * rather than run at once. Tests therefore turn the event loop with processEvents before they
 * check bubbles, the HUD, URL commands or an installed picture. Termination is checked by calling
 * applicationWillTerminate, resetting UserDefaults and loading the saved pet again.
 */
#include "AppDelegate.h"

#include "commands/HotkeyManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "engine/ActivityMonitor.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/MovementEngine.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "engine/WellnessTracker.h"
#include "graphics/atlas/TesseloAtlasEngine.h"
#include "services/MusicMonitor.h"
#include "support/CaptureStdout.h"
#include "support/WaitUntil.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/widgets/PaintedButton.h"
#include "window/OnboardingWindowController.h"
#include "window/PetPanel.h"
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

TEST(AppDelegate, LaunchLoadsTheStoredPetAndStartsEverything)
{
    // The stored language differs from the one given to the localization manager on the next
    // lines, so the check after launch can only pass if the launch applied the pet's language.
    PetState stored({.name = QStringLiteral("Stored"), .hasCompletedOnboarding = true, .language = AppLanguage::id});
    StorageService(UserDefaults::settings()).save(stored);
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.petState(), nullptr);
    EXPECT_EQ(delegate.petState()->name(), QStringLiteral("Stored"));
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);
    // The pet's language is the interface's.
    delegate.petState()->setLanguage(AppLanguage::en);
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::en);
    delegate.petState()->setLanguage(AppLanguage::id);
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);

    // ASSERT ends the test here if either timer is missing, so the interval checks below never
    // dereference a null pointer.
    ASSERT_TRUE(delegate.decayTimer() && delegate.saveTimer());
    // Intervals are in milliseconds: a decay tick every 10 s and an autosave every minute.
    EXPECT_EQ(delegate.decayTimer()->interval(), 10'000);
    EXPECT_EQ(delegate.saveTimer()->interval(), 60'000);
    EXPECT_TRUE(delegate.decayTimer()->isActive() && delegate.saveTimer()->isActive());
    EXPECT_TRUE(delegate.hotkeys()->isMonitoring());
    EXPECT_TRUE(delegate.music()->isMonitoring());
    EXPECT_TRUE(delegate.activity()->isMonitoringAppSwitching());

    // A completed focus period reaches the pet once.
    ASSERT_TRUE(delegate.pomodoro()->onSessionCompleted);
    // The completion callback is called directly with 25 minutes, and the total must be exactly
    // 25: the launch connected it once, because a second connection would add it twice and give
    // 50.
    delegate.pomodoro()->onSessionCompleted(25);
    EXPECT_EQ(delegate.petState()->totalFocusMinutes(), 25);
}

TEST(AppDelegate, LaunchStartsTheDayTheWellnessCountersAndTheBubblesPrompts)
{
    // A date long past makes the stored stats stale, so the launch must start a new day; the 7
    // glasses give that reset something visible to clear.
    DailyStats old;
    old.dateString = QStringLiteral("2001-01-01");
    old.hydrationCount = 7;
    PetState stored({.hasCompletedOnboarding = true, .dailyStats = old});
    StorageService(UserDefaults::settings()).save(stored);

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const QString today = DailyStats::todayDateString(Clock::system().now());
    EXPECT_EQ(delegate.dailySummary()->stats().dateString, today);
    EXPECT_EQ(delegate.petState()->dailyStats().hydrationCount, 0);
    // The new day is written at once, not only held in memory: a fresh load through another
    // storage service already sees today's date.
    EXPECT_EQ(StorageService(UserDefaults::settings()).load()->dailyStats().dateString, today);
    // The wellness tracker keeps its own last-date key in the settings, and the launch moves it to
    // today as well.
    EXPECT_EQ(UserDefaults::settings().value(QString::fromLatin1(WellnessTracker::kLastDate)).toString(), today);

    delegate.dialogue()->present(DialogueMessage(DialogueCategory::standUp, QStringLiteral("UP"), std::nullopt,
                                                 QStringLiteral("Stand up"), {}, std::nullopt));
    // The bubble is re-evaluated in a later turn of the event loop, so the prompt needs one turn
    // before the bubble counts as showing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.windowController()->isSpeechBubbleShowing());
}

TEST(AppDelegate, AFirstRunShowsOnboardingAndAnAdoptionBringsThePetCheering)
{
    {
        // This first delegate lives in its own block, so it is destroyed before the second launch
        // starts.
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        // With no stored pet, the launch makes a new one that has not completed onboarding, so the
        // pet panel is built but kept hidden while the onboarding window shows.
        EXPECT_FALSE(delegate.petState()->hasCompletedOnboarding());
        ASSERT_NE(delegate.windowController()->panel(), nullptr);
        EXPECT_FALSE(delegate.windowController()->panel()->isVisible());
        OnboardingView* window = delegate.onboarding()->window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());

        // The adopt button closes the onboarding window (its pointer becomes null), shows the pet
        // panel and sets the motion engine to cheer.
        QTest::mouseClick(window->findChild<PaintedButton*>(QStringLiteral("adoptButton")), Qt::LeftButton);
        EXPECT_EQ(delegate.onboarding()->window(), nullptr);
        EXPECT_TRUE(delegate.windowController()->panel()->isVisible());
        EXPECT_EQ(delegate.movement()->currentAction(), PetAction::cheer);
        EXPECT_TRUE(delegate.petState()->hasCompletedOnboarding());
    }
    // The next launch goes straight to the pet.
    UserDefaults::reset();
    // After the reset of UserDefaults, the second delegate finds the adopted pet in storage and
    // shows it without onboarding.
    AppDelegate next;
    next.applicationDidFinishLaunching();
    EXPECT_EQ(next.onboarding()->window(), nullptr);
    EXPECT_TRUE(next.windowController()->panel()->isVisible());
}

TEST(AppDelegate, TerminationStopsWatchersAndTimersAndSavesWithoutDecay)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    // This change is made after launch and before any autosave tick, so only the save at
    // termination can carry it to storage.
    delegate.petState()->setName(QStringLiteral("Saved at exit"));
    delegate.applicationWillTerminate();

    EXPECT_FALSE(delegate.decayTimer()->isActive());
    EXPECT_FALSE(delegate.saveTimer()->isActive());
    EXPECT_FALSE(delegate.hotkeys()->isMonitoring());
    EXPECT_FALSE(delegate.music()->isMonitoring());
    EXPECT_FALSE(delegate.activity()->isMonitoringAppSwitching());

    // The reset makes the load below go through the stored settings, not through the running
    // delegate's state.
    UserDefaults::reset();
    const auto reloaded = StorageService(UserDefaults::settings()).load();
    EXPECT_EQ(reloaded->name(), QStringLiteral("Saved at exit"));
    // The expected hunger of 85 is the value with no decay applied at exit.
    EXPECT_EQ(reloaded->hunger(), 85);
}

TEST(AppDelegate, UrlTextReachesTheHandlerAsItStandsInOrderAfterTheLaunch)
{
    AppDelegate delegate;
    CaptureStdout out;
    // Two links arrive before the launch, one of them empty. They are held and run after it in
    // arrival order, and the empty one prints no line.
    delegate.handleURLEvent(QStringLiteral("nookling://before-launch"));
    delegate.handleURLEvent(QString());
    delegate.applicationDidFinishLaunching();
    // A strict URL parser calls this host invalid; the handler's own parser reads the action out of it.
    delegate.handleURLEvent(QStringLiteral("nookling://action=stretch&x=1"));
    delegate.handleURLEvent(QStringLiteral("nookling://after"));
    // Nothing runs inside the calls: the stretch link takes effect only once the event loop turns.
    EXPECT_FALSE(delegate.stretch()->isActive());
    // Each turn of the event loop runs one waiting link at least, more when the machine is quick: three turns
    // run the three, however busy the machine.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.stretch()->isActive());
    // The handler's lines, among what else the launch printed.
    QStringList lines = QString::fromStdString(out.take()).split(u'\n');
    // Only the handler's lines are kept. The stretch link prints none, so the two unknown words
    // remain, before-launch first.
    lines.removeIf([](const QString& line) { return !line.contains(QStringLiteral("NooklingURLHandler")); });
    EXPECT_EQ(lines, (QStringList{QStringLiteral("⚠️ NooklingURLHandler: Unknown command received: before-launch"),
                                  QStringLiteral("⚠️ NooklingURLHandler: Unknown command received: after")}));
}

TEST(AppDelegate, ShortcutsReachTheWindowAndTheFocusTimer)
{
    // A pet that has completed onboarding is stored, so the launch skips onboarding and shows the
    // pet.
    StorageService(UserDefaults::settings()).save(PetState({.hasCompletedOnboarding = true}));
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    HotkeyManager& hotkeys = *delegate.hotkeys();

    // The HUD toggle reaches the window controller, which shows the HUD in a later turn, so one
    // processEvents comes before the check.
    hotkeys.executeHotkey(NooklingHotkey::toggleHUD);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.windowController()->isHUDShowing());

    // The focus toggle acts at once, with no turn of the loop needed before the check.
    hotkeys.executeHotkey(NooklingHotkey::togglePomodoro);
    EXPECT_EQ(delegate.pomodoro()->state(), PomodoroState::focusing);

    // After the summon the origin must differ from this far-off point, and the pet must cheer.
    const QPointF away(-5000, -5000);
    delegate.movement()->setWindowOrigin(away);
    hotkeys.executeHotkey(NooklingHotkey::summonPet);
    EXPECT_NE(delegate.movement()->windowOrigin(), away);
    EXPECT_EQ(delegate.movement()->currentAction(), PetAction::cheer);
}

// Every species change drops a picture still being imported, not only the menu's: the HUD's choice and an
// adoption set the species on the pet.
TEST(AppDelegate, ASpeciesChangeDropsAnImportStillBeingRead)
{
    StorageService(UserDefaults::settings()).save(PetState({.hasCompletedOnboarding = true}));
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    TesseloAtlasEngine& atlas = *delegate.atlas();
    // The picture lives in a temporary folder that is removed when the test ends.
    QTemporaryDir dir;
    const QString picture = dir.path() + QStringLiteral("/fox.png");
    QImage image(40, 60, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    // Two routes that set the species on the pet itself: the setter, and an adoption with a new
    // species.
    const std::function<void(PetState&)> changes[] = {
        [](PetState& pet) { pet.setSpecies(PetSpecies::puppetDragon); },
        [](PetState& pet) { pet.adopt(PetSpecies::puppetCapybara, QStringLiteral("Kapi")); },
    };
    for (const auto& change : changes) {
        // Read or not, the picture is installed only on a later turn of the event loop.
        atlas.loadAtlasInBackground(picture, QStringLiteral("fox"), true);
        // The change comes right after the load starts, while the read may still be running in the
        // background.
        change(*delegate.petState());
        EXPECT_FALSE(atlas.isLoadingInBackground());
        // The test waits up to 30 s for every background read to finish, then one turn of the loop
        // delivers anything a finished read would install; only after that can the checks show
        // that nothing was installed.
        ASSERT_TRUE(waitUntil([] { return TesseloAtlasEngine::backgroundReadsRunning() == 0; }, 30000));
        QCoreApplication::processEvents();
        // The dropped picture never becomes the active atlas, and the engine does not take its
        // name.
        EXPECT_FALSE(atlas.isAtlasActive());
        EXPECT_NE(atlas.petName(), QStringLiteral("fox"));
    }
}
