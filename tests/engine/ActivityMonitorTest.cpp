/*
 * Exercises ActivityMonitor against fakes: a fake key source and window watcher feed it input,
 * virtual timers drive its minute clock, burst reset and reminder clearing, and a recording
 * prompts object keeps each request as a string, with a trailing '!' marking a forced one.
 * MonitorScene builds the monitor only in make(), so a test can set hunger or the frontmost window
 * before it starts. A table covers how identifiers and names sort into categories. The other tests
 * follow prompt scheduling, key counting and sparks, application publication, the start/stop
 * lifetime and the ambient reminder line.
 */
#include "engine/ActivityMonitor.h"

#include "core/localization/L10n.h"
#include "engine/ActivityPrompts.h"
#include "engine/PromptScene.h"
#include "support/DailyScene.h"
#include "support/FakeActiveApplicationWatcher.h"
#include "support/FakeKeyMonitor.h"
#include "support/NamedCases.h"
#include "support/RecordingActivityPrompts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <map>
#include <optional>
#include <string>

namespace {

using namespace Qt::Literals::StringLiterals;
// Table cases print (and name their tests) by their name.
using ::PrintTo;
using Category = FrontmostAppCategory;
using Requests = std::vector<std::string>;

// The monitor over the daily scene's motion engine, particles, pet and virtual time, with its key and window
// sources faked and its prompt requests recorded.
struct MonitorScene
{
    // The expected texts in these tests are English, so the language is set before any monitor or
    // prompt is built.
    MonitorScene() { LocalizationManager::shared().setCurrentLanguage(AppLanguage::en); }

    // Built and started, as the launch does.
    ActivityMonitor& make()
    {
        // Calling make() a second time replaces the earlier monitor, destroying it.
        monitor = std::make_unique<ActivityMonitor>(keys, applications, daily.movement, daily.particles, prompts,
                                                    daily.pet, LocalizationManager::shared(), daily.random,
                                                    daily.timers);
        // Without start() no keys, clock minutes or window changes reach the monitor, as
        // NothingRunsOutsideStartAndStop shows.
        monitor->start();
        return *monitor;
    }
    void pressKeys(int n)
    {
        for (int i = 0; i < n; ++i)
            keys.pressKey();
    }
    // What the minute clock asked for at each minute from 1 to `minutes` that asked for anything.
    std::map<qint64, std::string> requestsByMinute(qint64 minutes)
    {
        // Only minutes that asked for something get an entry, so a missing key means "nothing" to
        // the callers.
        std::map<qint64, std::string> out;
        for (qint64 m = 1; m <= minutes; ++m) {
            // Clearing before each minute keeps every minute's request apart from the previous
            // one.
            prompts.requests.clear();
            // One minuteMs step fires the minute clock exactly once, so the sitting count must
            // equal m afterwards.
            daily.timers.advanceMs(ActivityMonitor::minuteMs);
            EXPECT_EQ(monitor->minutesActiveSitting(), m);
            // A minute never asks twice, so keeping only the front request loses nothing.
            EXPECT_LE(prompts.requests.size(), 1u) << "minute " << m;
            if (!prompts.requests.empty())
                out[m] = prompts.requests.front();
        }
        return out;
    }

    DailyScene daily;
    FakeKeyMonitor keys;
    FakeActiveApplicationWatcher applications;
    RecordingActivityPrompts prompts;
    // Declared last so it is destroyed first, while the fakes and the daily scene it was built on
    // still exist.
    std::unique_ptr<ActivityMonitor> monitor;
};

// --- categorizeApp ---

struct CategoryCase
{
    // Printed by caseName, which also names each instantiated test.
    const char* name;
    // nullopt means no identifier is known; the empty string is a separate case checked below.
    std::optional<QString> identifier;
    std::optional<QString> appName;
    Category expected;
};

class CategorizeAppTable : public ::testing::TestWithParam<CategoryCase>
{};

TEST_P(CategorizeAppTable, SortsTheApplication)
{
    const CategoryCase& c = GetParam();
    EXPECT_EQ(ActivityMonitor::categorizeApp(c.identifier, c.appName), c.expected);
}

// The order cases show both texts are lower-cased and searched as substrings. The categories are
// checked in a fixed order across both texts: a coding name beats a design identifier, and a name
// holding both a design and a writing word is design.
const CategoryCase kCategoryCases[] = {
    // The original platform's identifiers and names.
    {"xcodeIdentifier", u"com.apple.dt.Xcode"_s, u"Xcode"_s, Category::coding},
    {"itermByName", std::nullopt, u"iTerm2"_s, Category::coding},
    {"figma", u"com.figma.Desktop"_s, u"Figma"_s, Category::design},
    {"iina", u"com.colliderli.iina"_s, u"IINA"_s, Category::media},
    {"obsidian", u"md.obsidian"_s, u"Obsidian"_s, Category::writing},
    // Linux window classes and program names.
    {"xterm", u"XTerm"_s, u"xterm"_s, Category::coding},
    {"gnomeTerminal", u"Gnome-terminal"_s, u"gnome-terminal-server"_s, Category::coding},
    {"konsole", u"konsole"_s, u"konsole"_s, Category::coding},
    {"vscodeClass", u"Code"_s, u"code"_s, Category::coding},
    {"vscodium", u"VSCodium"_s, u"codium"_s, Category::coding},
    {"jetbrainsClion", u"jetbrains-clion"_s, u"clion"_s, Category::coding},
    {"neovimQt", u"nvim-qt"_s, std::nullopt, Category::coding},
    {"emacs", u"Emacs"_s, u"emacs-gtk"_s, Category::coding},
    {"qtcreator", u"QtCreator"_s, u"qtcreator"_s, Category::coding},
    {"geany", u"Geany"_s, u"geany"_s, Category::coding},
    {"gimp", u"Gimp-2.10"_s, u"gimp-2.10"_s, Category::design},
    {"inkscape", u"Inkscape"_s, u"inkscape"_s, Category::design},
    {"krita", u"krita"_s, u"krita"_s, Category::design},
    {"darktable", u"Darktable"_s, u"darktable"_s, Category::design},
    {"mpv", u"mpv"_s, u"mpv"_s, Category::media},
    {"totem", u"Totem"_s, u"totem"_s, Category::media},
    {"celluloid", u"Celluloid"_s, u"celluloid"_s, Category::media},
    {"vlc", u"vlc"_s, u"vlc"_s, Category::media},
    {"libreofficeWriter", u"libreoffice-writer"_s, u"soffice.bin"_s, Category::writing},
    {"gedit", u"Gedit"_s, u"gedit"_s, Category::writing},
    {"mousepad", u"Mousepad"_s, u"mousepad"_s, Category::writing},
    {"joplin", u"Joplin"_s, u"joplin"_s, Category::writing},
    // Browsers and everything else stay standard.
    {"firefox", u"firefox"_s, u"firefox-esr"_s, Category::standard},
    {"chromium", u"Chromium"_s, u"chromium"_s, Category::standard},
    {"files", u"org.gnome.Nautilus"_s, u"nautilus"_s, Category::standard},
    // Order and matching rules.
    {"wordInsideALongerWord", u"org.example.Password-Safe"_s, std::nullopt, Category::writing},
    {"codingNameBeatsDesignIdentifier", u"com.figma.Desktop"_s, u"Alacritty"_s, Category::coding},
    {"designBeatsWritingInOneText", std::nullopt, u"Sketch Pages"_s, Category::design},
    {"capitalsMatchAfterLowerCasing", u"COM.MICROSOFT.VSCODE"_s, std::nullopt, Category::coding},
    {"emptyTexts", u""_s, u""_s, Category::standard},
    {"neitherText", std::nullopt, std::nullopt, Category::standard},
};
// caseName turns each case's name field into the test's name.
INSTANTIATE_TEST_SUITE_P(ActivityMonitor, CategorizeAppTable, ::testing::ValuesIn(kCategoryCases), caseName);

// Raw values are lower-case and matched exactly: "Coding" with a capital and the empty string name
// no category.
TEST(FrontmostAppCategoryTest, RawValuesRoundTripAndUnknownTextsNameNoCategory)
{
    const QStringList raws{u"standard"_s, u"coding"_s, u"design"_s, u"media"_s, u"writing"_s};
    // Stops the loop from reading past raws if the two lists ever differ in length.
    ASSERT_EQ(qsizetype(allFrontmostAppCategories.size()), raws.size());
    for (size_t i = 0; i < allFrontmostAppCategories.size(); ++i) {
        EXPECT_EQ(rawValue(allFrontmostAppCategories[i]), raws[qsizetype(i)]);
        EXPECT_EQ(frontmostAppCategoryFromRawValue(raws[qsizetype(i)]), allFrontmostAppCategories[i]);
    }
    EXPECT_EQ(displayName(Category::coding), u"Developer / Coding"_s);
    EXPECT_EQ(displayName(Category::design), u"Design & Creative"_s);
    EXPECT_EQ(frontmostAppCategoryFromRawValue(u"Coding"_s), std::nullopt);
    EXPECT_EQ(frontmostAppCategoryFromRawValue(u""_s), std::nullopt);
}

// --- minute clock ---

TEST(ActivityMonitorMinuteClock, AsksByTheFirstRuleThatClaimsTheMinute)
{
    // Hunger 80 keeps the petHungry rule quiet, since it fires only below 25, so only the wellness
    // rules show. 1575 is the least common multiple of 25, 35 and 45, the last minute on which all
    // three periods meet.
    MonitorScene scene;
    scene.daily.pet.setHunger(80);
    scene.make();
    const std::map<qint64, std::string> asked = scene.requestsByMinute(1575);

    // No rule claims the first 24 minutes.
    for (qint64 m = 1; m <= 24; ++m)
        EXPECT_FALSE(asked.contains(m)) << "minute " << m;
    // Coinciding periods pick one rule. At 175 (25 × 7 and 35 × 5) eyeRest beats posture, at 315
    // (35 × 9 and 45 × 7) posture beats hydration, and at 1575 all three meet and eyeRest wins.
    // Multiples of 50 shown here, such as 50, 100 and 350, ask for standUp instead.
    const std::map<qint64, std::string> expected{
        {25, "eyeRest"},   {35, "posture"},  {45, "hydration"}, {50, "standUp"},   {70, "posture"},
        {75, "eyeRest"},   {90, "hydration"}, {100, "standUp"},  {175, "eyeRest"},  {225, "eyeRest"},
        {315, "posture"},  {350, "standUp"},  {450, "standUp"},  {525, "eyeRest"},  {630, "posture"},
        {675, "eyeRest"},  {700, "standUp"},  {900, "standUp"},  {945, "posture"},  {1575, "eyeRest"},
    };
    for (const auto& [minute, request] : expected)
        EXPECT_EQ(asked.contains(minute) ? asked.at(minute) : "nothing", request) << "minute " << minute;
    // Every request is automatic, and only multiples of 25, 35 and 45 ask for anything.
    for (const auto& [minute, request] : asked) {
        EXPECT_TRUE(minute % 25 == 0 || minute % 35 == 0 || minute % 45 == 0) << "minute " << minute;
        EXPECT_NE(request.back(), '!') << "forced at minute " << minute;
    }
}

// Hunger 25 is the boundary: 24.9 is hungry and 25.0 is not.
TEST(ActivityMonitorMinuteClock, AHungryPetIsFedOnMinutesNoOtherRuleClaims)
{
    struct Case
    {
        double hunger;
        std::map<qint64, std::string> expected;
    };
    const Case cases[] = {
        {24.9, {{1, "petHungry"}, {24, "petHungry"}, {25, "eyeRest"}, {26, "petHungry"}, {35, "posture"}}},
        {25.0, {{25, "eyeRest"}, {35, "posture"}}},
    };
    for (const Case& c : cases) {
        MonitorScene scene;
        scene.daily.pet.setHunger(c.hunger);
        scene.make();
        const std::map<qint64, std::string> asked = scene.requestsByMinute(35);
        for (const auto& [minute, request] : c.expected)
            EXPECT_EQ(asked.contains(minute) ? asked.at(minute) : "nothing", request)
                << "hunger " << c.hunger << " minute " << minute;
        const auto hungry = std::count_if(asked.begin(), asked.end(), [](const auto& e) { return e.second == "petHungry"; });
        // With 35 minutes and minutes 25 and 35 taken by other rules, a hungry pet is fed on the
        // remaining 33.
        EXPECT_EQ(hungry, c.hunger < 25 ? 33 : 0) << "hunger " << c.hunger;
    }
}

// Runs through the real WellnessActivityPrompts and dialogue instead of the recorder, so the
// dialogue's own rules decide what shows.
TEST(ActivityMonitorMinuteClock, RequestsGoThroughTheDialogueGate)
{
    PromptScene prompts;
    FakeKeyMonitor keys;
    FakeActiveApplicationWatcher applications;
    WellnessActivityPrompts activityPrompts(*prompts.prompts, prompts.daily.dialogue);
    prompts.daily.pet.setHunger(80);
    ActivityMonitor monitor(keys, applications, prompts.daily.movement, prompts.daily.particles, activityPrompts,
                            prompts.daily.pet, LocalizationManager::shared(), prompts.daily.random,
                            prompts.daily.timers);
    monitor.start();

    // Another prompt still showing at minute 25: the eye-rest request is dropped, not queued.
    prompts.daily.timers.advanceMs(24 * qint64(ActivityMonitor::minuteMs));
    // Forcing stand-up at minute 24 leaves it still on screen when the clock reaches minute 25.
    prompts.prompts->triggerStandUpReminder(true);
    prompts.daily.timers.advanceMs(ActivityMonitor::minuteMs);
    // Stand-up is still the one showing, so the automatic eye-rest request was dropped.
    ASSERT_TRUE(prompts.daily.dialogue.activeDialogue());
    EXPECT_EQ(prompts.shown().category(), DialogueCategory::standUp);

    // Forced, the posture prompt replaces it inside the cool-down.
    monitor.triggerPostureNow();
    ASSERT_TRUE(prompts.daily.dialogue.activeDialogue());
    EXPECT_EQ(prompts.shown().category(), DialogueCategory::posture);

    // Closing the reminder bubble ends the prompt as well.
    monitor.dismissReminder();
    EXPECT_FALSE(prompts.daily.dialogue.activeDialogue());
}

// Forced triggers bypass the minute clock and record their names with a trailing '!', in call
// order.
TEST(ActivityMonitorTriggers, EachForcedTriggerAsksForItsPromptWithForceOn)
{
    MonitorScene scene;
    ActivityMonitor& monitor = scene.make();
    monitor.triggerStandUpNow();
    monitor.triggerEyeRestNow();
    monitor.triggerPostureNow();
    monitor.triggerHydrationNow();
    monitor.triggerWristReliefNow();
    EXPECT_EQ(scene.prompts.requests, (Requests{"standUp!", "eyeRest!", "posture!", "hydration!", "wristRelief!"}));
}

// --- keys ---

TEST(ActivityMonitorKeys, ABurstOf600KeysAsksOnceForWristRelief)
{
    MonitorScene scene;
    ActivityMonitor& monitor = scene.make();
    // Each key publishes the count.
    int published = 0;
    qint64 count = monitor.keystrokeCount();
    // changed can fire for other fields too, so only emissions that move the key count are
    // counted; 1200 of them for 1200 keys means every key publishes.
    QObject::connect(&monitor, &ActivityMonitor::changed, &monitor, [&] {
        if (monitor.keystrokeCount() != count) {
            count = monitor.keystrokeCount();
            ++published;
        }
    });

    // 599 keys stay below the 600 threshold, and the 600th asks.
    scene.pressKeys(599);
    EXPECT_TRUE(scene.prompts.requests.empty());
    scene.pressKeys(1);
    EXPECT_EQ(scene.prompts.requests, Requests{"wristRelief"});
    // The burst count starts again from 0, whether or not the prompt showed.
    scene.pressKeys(599);
    EXPECT_EQ(scene.prompts.requests.size(), 1u);
    scene.pressKeys(1);
    EXPECT_EQ(scene.prompts.requests, (Requests{"wristRelief", "wristRelief"}));
    EXPECT_EQ(monitor.keystrokeCount(), 1200);
    EXPECT_EQ(published, 1200);
}

TEST(ActivityMonitorKeys, TheFixedResetSplitsABurst)
{
    MonitorScene scene;
    ActivityMonitor& monitor = scene.make();
    // The first 599 keys land one second before the reset. Two seconds later the reset has passed,
    // so the next 599 count from 0, not to 1198, and nothing asks.
    scene.daily.timers.advanceMs(ActivityMonitor::burstResetMs - 1000);
    scene.pressKeys(599);
    scene.daily.timers.advanceMs(2000);
    scene.pressKeys(599);
    EXPECT_TRUE(scene.prompts.requests.empty());
    // The reset repeats every 600 s.
    scene.daily.timers.advanceMs(ActivityMonitor::burstResetMs);
    scene.pressKeys(599);
    EXPECT_TRUE(scene.prompts.requests.empty());
    // The total keeps every key even though each burst was reset.
    EXPECT_EQ(monitor.keystrokeCount(), 3 * 599);
}

TEST(ActivityMonitorKeys, Every40thKeySparksOnlyWhileThePetWorks)
{
    MonitorScene scene;
    scene.make();
    const QString spark = u"⚡"_s;

    // 40 keys while the pet is not working bring no spark.
    scene.pressKeys(40);
    EXPECT_EQ(scene.daily.particlesShowing(spark), 0);

    scene.daily.movement.setWorkMode(true);
    scene.pressKeys(39);
    EXPECT_EQ(scene.daily.particlesShowing(spark), 0);
    // In work mode the 80th key, a multiple of 40, raises the spark count from 0 to 2, and the
    // newest particle is the spark.
    scene.pressKeys(1);
    EXPECT_EQ(scene.daily.particlesShowing(spark), 2);
    ASSERT_FALSE(scene.daily.particles.particles().isEmpty());
    EXPECT_EQ(scene.daily.particles.particles().back().text, spark);

    scene.daily.movement.setWorkMode(false);
    // Leaving work mode stops the sparks again, though key 120 is also a multiple of 40.
    scene.pressKeys(40);
    EXPECT_EQ(scene.daily.particlesShowing(spark), 2);
    EXPECT_EQ(scene.monitor->keystrokeCount(), 120);
}

// --- application watching ---

TEST(ActivityMonitorApplications, AnActivationPublishesNameAndCategoryFromTheEventLoop)
{
    MonitorScene scene;
    scene.applications.frontmost = ActiveApplication{u"XTerm"_s, u"xterm"_s};
    ActivityMonitor& monitor = scene.make();
    // Read at creation, published once the event loop runs.
    EXPECT_EQ(monitor.activeAppCategory(), Category::standard);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.activeAppCategory(), Category::coding);
    EXPECT_EQ(monitor.frontmostAppName(), u"xterm"_s);

    // An activation of the same application publishes both fields again.
    QSignalSpy published(&monitor, &ActivityMonitor::changed);
    scene.applications.activate(u"XTerm"_s, u"xterm"_s);
    QCoreApplication::processEvents();
    // Even when nothing changed, a repeated activation emits changed once for the name and once
    // for the category.
    EXPECT_EQ(published.count(), 2);

    // No window, or a window nothing is known of: standard with an empty name.
    scene.applications.activate(std::nullopt, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.activeAppCategory(), Category::standard);
    EXPECT_EQ(monitor.frontmostAppName(), QString());
}

TEST(ActivityMonitorApplications, StartingTwiceWatchesOnceAndStoppingEndsWatching)
{
    MonitorScene scene;
    ActivityMonitor& monitor = scene.make();
    monitor.start();
    QCoreApplication::processEvents();
    // The second start() does not query the frontmost application again.
    EXPECT_EQ(scene.applications.frontmostQueries, 1);
    QSignalSpy published(&monitor, &ActivityMonitor::changed);

    scene.applications.activate(u"Inkscape"_s, u"inkscape"_s);
    QCoreApplication::processEvents();
    // The name and the category.
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(monitor.activeAppCategory(), Category::design);

    // After stop() activations are ignored and the last published category stays.
    monitor.stop();
    EXPECT_FALSE(monitor.isMonitoringAppSwitching());
    scene.applications.activate(u"mpv"_s, u"mpv"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.activeAppCategory(), Category::design);

    // Starting again reads the frontmost application and watches again.
    monitor.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.activeAppCategory(), Category::media);
    scene.applications.activate(u"Gedit"_s, u"gedit"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.activeAppCategory(), Category::writing);
}

// Keys, the minute clock and the windows reach the monitor only from start() to stop().
TEST(ActivityMonitorApplications, NothingRunsOutsideStartAndStop)
{
    MonitorScene scene;
    scene.applications.frontmost = ActiveApplication{u"mpv"_s, u"mpv"_s};
    ActivityMonitor monitor(scene.keys, scene.applications, scene.daily.movement, scene.daily.particles, scene.prompts,
                            scene.daily.pet, LocalizationManager::shared(), scene.daily.random, scene.daily.timers);
    scene.pressKeys(3);
    scene.applications.activate(u"Inkscape"_s, u"inkscape"_s);
    scene.daily.timers.advanceMs(ActivityMonitor::minuteMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.keystrokeCount(), 0);
    EXPECT_EQ(monitor.minutesActiveSitting(), 0);
    EXPECT_EQ(monitor.activeAppCategory(), Category::standard);
    // Before start() not even the frontmost mpv window is read.
    EXPECT_EQ(scene.applications.frontmostQueries, 0);

    monitor.start();
    scene.pressKeys(3);
    scene.daily.timers.advanceMs(ActivityMonitor::minuteMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.keystrokeCount(), 3);
    EXPECT_EQ(monitor.minutesActiveSitting(), 1);
    EXPECT_EQ(monitor.activeAppCategory(), Category::design);

    // After stop() the counts and category stay frozen at their last values.
    monitor.stop();
    const qint64 keys = monitor.keystrokeCount();
    scene.pressKeys(3);
    scene.daily.timers.advanceMs(ActivityMonitor::minuteMs);
    scene.applications.activate(u"mpv"_s, u"mpv"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.keystrokeCount(), keys);
    EXPECT_EQ(monitor.minutesActiveSitting(), 1);
    EXPECT_EQ(monitor.activeAppCategory(), Category::design);
}

TEST(ActivityMonitorApplications, NothingIsPublishedOnceTheMonitorIsGone)
{
    MonitorScene scene;
    scene.make();
    scene.applications.activate(u"mpv"_s, u"mpv"_s);
    // Destroying the monitor while its activation publication is still queued.
    scene.monitor.reset();
    // The queued publication and the timers find no monitor.
    QCoreApplication::processEvents();
    scene.keys.pressKey();
    scene.daily.timers.advanceMs(ActivityMonitor::burstResetMs);
    // Neither the key press nor the burst reset produces any request once the monitor is gone.
    EXPECT_TRUE(scene.prompts.requests.empty());
}

// --- ambient reminder ---

TEST(ActivityMonitorReminder, ARandomLineShowsForEightSecondsFromTheLatestCall)
{
    MonitorScene scene;
    ActivityMonitor& monitor = scene.make();
    const QStringList lines = L10n::ambientReminders(AppLanguage::en);
    // Draw 0.0 picks the first reminder line, and 0.99 picks the last.
    scene.daily.random.push(0.0);
    scene.daily.random.push(0.99);

    monitor.showRandomReminder();
    EXPECT_EQ(monitor.reminderMessage(), lines.front());
    scene.daily.timers.advanceMs(5000);
    monitor.showRandomReminder();
    EXPECT_EQ(monitor.reminderMessage(), lines.back());
    // Cleared 8 s after the second call, not the first.
    scene.daily.timers.advanceMs(7999);
    EXPECT_EQ(monitor.reminderMessage(), lines.back());
    scene.daily.timers.advanceMs(1);
    EXPECT_EQ(monitor.reminderMessage(), std::nullopt);
}

TEST(ActivityMonitorReminder, DismissingClearsTheLineAndEndsThePrompt)
{
    MonitorScene scene;
    ActivityMonitor& monitor = scene.make();
    monitor.showRandomReminder();
    QSignalSpy lines(&monitor, &ActivityMonitor::reminderMessageChanged);
    monitor.dismissReminder();
    EXPECT_EQ(monitor.reminderMessage(), std::nullopt);
    EXPECT_EQ(scene.prompts.requests, Requests{"dismiss"});
    // The pending clearing still runs, harmlessly.
    scene.daily.timers.advanceMs(ActivityMonitor::reminderMs);
    // Two emissions, one from the dismissal and one from the clearing timer firing afterwards on
    // an already empty line.
    EXPECT_EQ(lines.count(), 2);
    EXPECT_EQ(monitor.reminderMessage(), std::nullopt);
}

} // namespace
