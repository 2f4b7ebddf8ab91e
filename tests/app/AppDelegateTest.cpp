#include "AppDelegate.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Timers.h"
#include "services/HotkeyManager.h"
#include "services/MusicMonitor.h"
#include "services/PomodoroManager.h"
#include "engine/ActivityMonitor.h"
#include "support/CaptureStdout.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/widgets/PaintedButton.h"
#include "window/OnboardingWindowController.h"
#include "window/PetPanel.h"
#include "engine/MovementEngine.h"
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

TEST(AppDelegate, LaunchLoadsTheStoredPetAndStartsEverything)
{
    PetState stored({.name = QStringLiteral("Stored"), .hasCompletedOnboarding = true, .language = AppLanguage::id});
    StorageService().save(stored);
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.petState(), nullptr);
    EXPECT_EQ(PetState::current(), delegate.petState());
    EXPECT_EQ(delegate.petState()->name(), QStringLiteral("Stored"));
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);

    ASSERT_TRUE(delegate.decayTimer() && delegate.saveTimer());
    EXPECT_EQ(delegate.decayTimer()->interval(), 10'000);
    EXPECT_EQ(delegate.saveTimer()->interval(), 60'000);
    EXPECT_TRUE(delegate.decayTimer()->isActive() && delegate.saveTimer()->isActive());
    EXPECT_TRUE(delegate.hotkeys()->isMonitoring());
    EXPECT_TRUE(delegate.music()->isMonitoring());
    EXPECT_TRUE(delegate.activity()->isMonitoringAppSwitching());

    // A completed focus period reaches the pet once.
    ASSERT_TRUE(delegate.pomodoro()->onSessionCompleted);
    delegate.pomodoro()->onSessionCompleted(25);
    EXPECT_EQ(delegate.petState()->totalFocusMinutes(), 25);
}

TEST(AppDelegate, AFirstRunShowsOnboardingAndAnAdoptionBringsThePetCheering)
{
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        EXPECT_FALSE(delegate.petState()->hasCompletedOnboarding());
        ASSERT_NE(delegate.windowController()->panel(), nullptr);
        EXPECT_FALSE(delegate.windowController()->panel()->isVisible());
        OnboardingView* window = delegate.onboarding()->window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());

        QTest::mouseClick(window->findChild<PaintedButton*>(QStringLiteral("adoptButton")), Qt::LeftButton);
        EXPECT_EQ(delegate.onboarding()->window(), nullptr);
        EXPECT_TRUE(delegate.windowController()->panel()->isVisible());
        EXPECT_EQ(delegate.movement()->currentAction(), PetAction::cheer);
        EXPECT_TRUE(delegate.petState()->hasCompletedOnboarding());
    }
    // The next launch goes straight to the pet.
    UserDefaults::reset();
    AppDelegate next;
    next.applicationDidFinishLaunching();
    EXPECT_EQ(next.onboarding()->window(), nullptr);
    EXPECT_TRUE(next.windowController()->panel()->isVisible());
}

TEST(AppDelegate, TerminationStopsWatchersAndTimersAndSavesWithoutDecay)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    delegate.petState()->setName(QStringLiteral("Saved at exit"));
    delegate.applicationWillTerminate();

    EXPECT_FALSE(delegate.decayTimer()->isActive());
    EXPECT_FALSE(delegate.saveTimer()->isActive());
    EXPECT_FALSE(delegate.hotkeys()->isMonitoring());
    EXPECT_FALSE(delegate.music()->isMonitoring());
    EXPECT_FALSE(delegate.activity()->isMonitoringAppSwitching());

    UserDefaults::reset();
    const auto reloaded = StorageService().load();
    EXPECT_EQ(reloaded->name(), QStringLiteral("Saved at exit"));
    EXPECT_EQ(reloaded->hunger(), 85);
}

TEST(AppDelegate, UrlsRunInOrderAndTextThatIsNoUrlIsIgnored)
{
    AppDelegate delegate;
    CaptureStdout out;
    delegate.openUrls({QUrl(QStringLiteral("nookling://cheer")), QUrl(QStringLiteral("nookling://focus")),
                       QUrl(QStringLiteral("nookling://pet"))});
    delegate.handleURLEvent(QStringLiteral("not a url at all"));
    delegate.handleURLEvent(QString());
    delegate.handleURLEvent(QStringLiteral("nookling://feed"));
    EXPECT_EQ(out.take(), "URL received: nookling://cheer\nURL received: nookling://focus\n"
                          "URL received: nookling://pet\nURL received: nookling://feed\n");
}
