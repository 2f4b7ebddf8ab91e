/*
 * Tests DailySummaryManager inside a DailyScene that has a fake clock and fake timers. It covers
 * the day check, which rolls stored DailyStats over to the local calendar day and judges the
 * streak, and the counters each record adds. It also covers the daily bonus, which grows with the
 * streak and is paid once a day, and the wrap-up prompt around 17:00 with its claim button. Each
 * test places stats in the pet and sets the clock before the manager is made. It then compares
 * three copies of the stats: the manager's, the pet's and the saved pet file's.
 */
#include "engine/DailySummaryManager.h"

#include "support/DailyScene.h"
#include "support/NamedCases.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <limits>

namespace {

// Builds a stored day. `actions` becomes the hydration count, focus is fixed at 45 minutes and the
// bonus is marked claimed. Every other counter keeps DailyStats' default, so a rolled-over day
// must clear those fields to match a default-built expectation.
DailyStats storedDay(const char* date, qint64 actions, qint64 streak)
{
    DailyStats stats;
    stats.dateString = QString::fromLatin1(date);
    stats.hydrationCount = actions;
    stats.focusMinutes = 45;
    stats.currentStreak = streak;
    stats.isBonusClaimed = true;
    return stats;
}

// Berlin time: its clocks go forward on 2026-03-29, so that day is 23 hours long.
class DailySummaryTest : public ::testing::Test
{
protected:
    // The stats and the clock must be in place before makeSummary. The tests then expect the
    // stored day to have been judged against this clock and, on a rollover, saved.
    void startAt(const DailyStats& stored, const QDateTime& now)
    {
        scene.pet.setDailyStats(stored);
        scene.clock.set(now);
        scene.makeSummary();
    }
    // Valid only after startAt, which is what fills scene.summary.
    const DailyStats& stats() const { return scene.summary->stats(); }

    // Declared before `scene`, so the zone is active while the scene is built and is restored only
    // after the scene is destroyed, because members are destroyed in reverse order.
    ScopedTimeZone zone{"Europe/Berlin"};
    DailyScene scene;
};

} // namespace

// `now` is a function, not a value. The cases are built when the suite is instantiated, before the
// case's ScopedTimeZone exists, so localTime is only evaluated inside the test under the case's
// own zone.
struct StreakCase
{
    const char* name;
    const char* zone;
    DailyStats stored;
    QDateTime (*now)();
    qint64 streak;
};

namespace {

class StreakTest : public ::testing::TestWithParam<StreakCase>
{
};

} // namespace

// The expectation is a default DailyStats with only the date and the streak set. A new day
// therefore starts with zero counters, zero focus minutes and an unclaimed bonus, and the manager,
// the pet and the saved file must all agree.
TEST_P(StreakTest, ANewDayStartsAtZeroWithTheStreakJudgedFromTheStoredDay)
{
    const StreakCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    DailyScene scene;
    scene.pet.setDailyStats(c.stored);
    scene.clock.set(c.now());
    DailySummaryManager& summary = scene.makeSummary();

    DailyStats expected;
    // Today's date is taken from the clock as a local-date ISO string, for example "2026-12-13",
    // under the case's zone.
    expected.dateString = scene.clock.now().toLocalTime().date().toString(Qt::ISODate);
    expected.currentStreak = c.streak;
    EXPECT_EQ(summary.stats(), expected);
    EXPECT_EQ(scene.pet.dailyStats(), expected);
    EXPECT_EQ(scene.savedPet()->dailyStats(), expected);
}

// A stored day before yesterday, after today, empty or not in ISO form restarts the streak at 1.
// Yesterday with 3 hydrations adds one to the streak. Yesterday with 2 hydrations, or with a
// single 90-minute session and no hydrations, keeps the streak unchanged.
INSTANTIATE_TEST_SUITE_P(
    Days, StreakTest,
    ::testing::Values(StreakCase{"ProductiveDayBefore", "Europe/Berlin", storedDay("2026-12-12", 3, 4),
                                 [] { return localTime(2026, 12, 13, 9, 0); }, 5},
                      StreakCase{"IdleDayBeforeKeepsTheStreak", "Europe/Berlin", storedDay("2026-12-12", 2, 4),
                                 [] { return localTime(2026, 12, 13, 23, 59); }, 4},
                      StreakCase{"OneLongFocusSessionIsNotProductive", "Europe/Berlin",
                                 [] {
                                     // Immediately invoked lambda, so a stored day with extra
                                     // fields can sit inline in the case list.
                                     DailyStats s = storedDay("2026-12-12", 0, 4);
                                     s.pomodoroSessions = 1;
                                     s.focusMinutes = 90;
                                     return s;
                                 }(),
                                 [] { return localTime(2026, 12, 13, 9, 0); }, 4},
                      StreakCase{"ASkippedDay", "Europe/Berlin", storedDay("2026-12-11", 9, 4),
                                 [] { return localTime(2026, 12, 13, 0, 1); }, 1},
                      StreakCase{"StoredDayAfterToday", "Europe/Berlin", storedDay("2026-12-14", 9, 4),
                                 [] { return localTime(2026, 12, 13, 9, 0); }, 1},
                      StreakCase{"EmptyDate", "Europe/Berlin", storedDay("", 9, 4),
                                 [] { return localTime(2026, 12, 13, 9, 0); }, 1},
                      StreakCase{"MalformedDate", "Europe/Berlin", storedDay("13/12/2026", 9, 4),
                                 [] { return localTime(2026, 12, 13, 9, 0); }, 1},
                      // 23.5 hours after the stored day began, but the next calendar day.
                      StreakCase{"AcrossTheSpringClockChange", "Europe/Berlin", storedDay("2026-03-29", 3, 2),
                                 [] { return localTime(2026, 3, 30, 0, 30); }, 3},
                      // Already the 13th in Jakarta while UTC is still on the 12th: local days count.
                      StreakCase{"LocalDayNotUtcDay", "Asia/Jakarta", storedDay("2026-12-12", 3, 4),
                                 [] { return localTime(2026, 12, 13, 0, 30); }, 5}),
    caseName);

// A stored day that is already today is left exactly as stored, including its unclaimed bonus. No
// state file appears, so starting on the same day writes nothing.
TEST_F(DailySummaryTest, TheSameDayIsKeptAndNotSaved)
{
    DailyStats today = storedDay("2026-06-10", 2, 3);
    today.isBonusClaimed = false;
    startAt(today, localTime(2026, 6, 10, 8, 0));
    EXPECT_EQ(stats(), today);
    EXPECT_FALSE(QFileInfo::exists(StorageService::stateFilePath()));
}

// Making the manager rolls nothing over and saves nothing: the day check is start()'s.
TEST_F(DailySummaryTest, TheDayRollsOverAtStartNotWhenMade)
{
    const DailyStats yesterday = storedDay("2026-06-09", 3, 2);
    scene.pet.setDailyStats(yesterday);
    scene.clock.set(localTime(2026, 6, 10, 8, 0));
    // Built directly instead of through makeSummary, so the state before start() can be observed.
    DailySummaryManager summary(scene.pet, scene.storage, scene.dialogue, scene.sound, scene.particles, scene.clock,
                                scene.timers);
    EXPECT_EQ(summary.stats(), yesterday);
    EXPECT_EQ(scene.pet.dailyStats(), yesterday);
    EXPECT_FALSE(QFileInfo::exists(StorageService::stateFilePath()));

    // The stored 9th had 3 hydrations, so it counts as productive and the streak goes from 2 to 3
    // on the 10th.
    summary.start();
    EXPECT_EQ(summary.stats().dateString, QStringLiteral("2026-06-10"));
    EXPECT_EQ(summary.stats().currentStreak, 3);
    EXPECT_EQ(scene.savedPet()->dailyStats(), summary.stats());
    // Stops the manager's minute timer, so no check is left scheduled when the scene is torn down.
    summary.stop();
}

// startAt rolls the 9th over to the 10th. One hydration is idle, so the streak stays 3, and the
// five records then land on the fresh day.
TEST_F(DailySummaryTest, EachRecordCountsAfterTheDayCheckAndSavesThePet)
{
    startAt(storedDay("2026-06-09", 1, 3), localTime(2026, 6, 10, 8, 0));
    DailySummaryManager& summary = *scene.summary;
    summary.recordPomodoroSession(25);
    summary.recordHydration();
    // The ergonomic break and the breathing exercise both count into ergonomicBreaksCount, which
    // is why the expected value is 2 and there is no breathing counter.
    summary.recordErgonomicBreak();
    summary.recordBreathingExercise();
    summary.recordMeetingAttended();

    DailyStats expected;
    expected.dateString = QStringLiteral("2026-06-10");
    expected.currentStreak = 3;
    expected.pomodoroSessions = 1;
    expected.focusMinutes = 25;
    expected.hydrationCount = 1;
    expected.ergonomicBreaksCount = 2;
    expected.meetingsAttended = 1;
    EXPECT_EQ(stats(), expected);
    EXPECT_EQ(scene.savedPet()->dailyStats(), expected);

    // The first record after midnight lands on the new day.
    scene.clock.set(localTime(2026, 6, 11, 0, 1));
    // The 10th now has one session, one hydration, two breaks and one meeting, and it is judged
    // productive. The rollover that this record triggers therefore takes the streak from 3 to 4
    // before the hydration counts 1 on the 11th.
    summary.recordHydration();
    EXPECT_EQ(stats().dateString, QStringLiteral("2026-06-11"));
    EXPECT_EQ(stats().hydrationCount, 1);
    EXPECT_EQ(stats().pomodoroSessions, 0);
    EXPECT_EQ(stats().currentStreak, 4);
    EXPECT_EQ(scene.savedPet()->dailyStats(), stats());
}

// One streak and the XP and coins its bonus is expected to pay.
struct BonusCase
{
    const char* name;
    qint64 streak;
    qint64 xp;
    qint64 coins;
};

namespace {

class BonusTest : public DailySummaryTest, public ::testing::WithParamInterface<BonusCase>
{
};

} // namespace

// The first claim pays, marks the day claimed, plays one coin sound, shows 5 sparkles and saves. A
// second claim later the same day returns nullopt and adds no coins, sound or particles.
TEST_P(BonusTest, TheBonusGrowsWithTheStreakAndIsPaidOnceADay)
{
    const BonusCase& c = GetParam();
    scene.pet.setLevel(5); // no level-up on the way
    DailyStats today = storedDay("2026-06-10", 0, c.streak);
    today.isBonusClaimed = false;
    startAt(today, localTime(2026, 6, 10, 8, 0));
    const qint64 coinsBefore = scene.pet.coins();

    // Bonus is compared as a value pair of XP and coins.
    EXPECT_EQ(scene.summary->claimDailyBonus(), (DailySummaryManager::Bonus{c.xp, c.coins}));
    // The pet's experience equals the bonus XP exactly, so the level set above leaves experience
    // at zero before the claim.
    EXPECT_DOUBLE_EQ(scene.pet.experience(), double(c.xp));
    EXPECT_EQ(scene.pet.coins(), coinsBefore + c.coins);
    EXPECT_TRUE(stats().isBonusClaimed);
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::coin});
    EXPECT_EQ(scene.particlesShowing(QStringLiteral("✨")), 5);
    const std::unique_ptr<PetState> saved = scene.savedPet();
    EXPECT_TRUE(saved->dailyStats().isBonusClaimed);
    EXPECT_EQ(saved->coins(), coinsBefore + c.coins);

    scene.clock.set(localTime(2026, 6, 10, 22, 0));
    EXPECT_EQ(scene.summary->claimDailyBonus(), std::nullopt);
    EXPECT_EQ(scene.pet.coins(), coinsBefore + c.coins);
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::coin});
    EXPECT_EQ(scene.particlesShowing(QStringLiteral("✨")), 5);
}

// The expected pairs fit 50 plus 5 XP per streak day and 30 plus 2 coins per streak day. For
// example, streak 10 gives 50 + 50 = 100 XP and 30 + 20 = 50 coins.
INSTANTIATE_TEST_SUITE_P(Streaks, BonusTest,
                         ::testing::Values(BonusCase{"Streak1", 1, 55, 32}, BonusCase{"Streak2", 2, 60, 34},
                                           BonusCase{"Streak10", 10, 100, 50}),
                         caseName);

// The claim at 00:05 rolls the 9th over first. Its 3 hydrations make it productive, so the streak
// goes from 1 to 2 and the claimed flag is cleared, and the bonus then matches the Streak2 case of
// 60 XP and 34 coins.
TEST_F(DailySummaryTest, YesterdaysClaimedBonusCanBeClaimedAgainAfterMidnight)
{
    startAt(storedDay("2026-06-09", 3, 1), localTime(2026, 6, 9, 23, 0));
    ASSERT_TRUE(stats().isBonusClaimed);
    scene.clock.set(localTime(2026, 6, 10, 0, 5));
    EXPECT_EQ(scene.summary->claimDailyBonus(), (DailySummaryManager::Bonus{60, 34}));
}

// One wrap-up check. It gives the time on the 10th, the hydrations, whether the bonus is already
// claimed, whether the stats are dated the 10th, and whether a prompt is expected.
struct WrapUpCase
{
    const char* name;
    int hour;
    int minute;
    qint64 actions;
    bool claimed;
    bool recordedToday;
    bool prompts;
};

namespace {

class WrapUpTest : public DailySummaryTest, public ::testing::WithParamInterface<WrapUpCase>
{
};

} // namespace

TEST_P(WrapUpTest, TheWrapUpComesOnlyInTheMinute1700OfAProductiveUnclaimedDayWithTodaysRecords)
{
    const WrapUpCase& c = GetParam();
    // The streak of 2 is fixed and plays no part in whether the prompt appears.
    DailyStats stored = storedDay(c.recordedToday ? "2026-06-10" : "2026-06-09", c.actions, 2);
    stored.isBonusClaimed = c.claimed;
    // Yesterday's counters were last seen yesterday evening: the day has not rolled over since.
    startAt(stored, c.recordedToday ? localTime(2026, 6, 10, 8, 0) : localTime(2026, 6, 9, 20, 0));

    // The 30 seconds place the check inside the minute. The At1659 and At1701 cases show that only
    // the minute 17:00 qualifies.
    scene.clock.set(localTime(2026, 6, 10, c.hour, c.minute, 30));
    scene.summary->checkWorkdayEndPrompt();
    EXPECT_EQ(scene.dialogue.activeDialogue().has_value(), c.prompts);
    // The check never rolls the day over itself.
    EXPECT_EQ(scene.pet.dailyStats(), stored);
}

// A prompt needs all of the following: the minute 17:00, stats dated today, 3 hydrations rather
// than 2, and an unclaimed bonus.
INSTANTIATE_TEST_SUITE_P(Rule, WrapUpTest,
                         ::testing::Values(WrapUpCase{"At1700", 17, 0, 3, false, true, true},
                                           WrapUpCase{"At1659", 16, 59, 3, false, true, false},
                                           WrapUpCase{"At1701", 17, 1, 3, false, true, false},
                                           WrapUpCase{"IdleDay", 17, 0, 2, false, true, false},
                                           WrapUpCase{"Claimed", 17, 0, 3, true, true, false},
                                           WrapUpCase{"OnlyYesterdaysRecords", 17, 0, 3, false, false, false}),
                         caseName);

// scene.timers.advance also moves scene.clock, as the "17:00:40" note assumes. The first tick
// lands at 16:59:40 and shows nothing, and the second lands inside 17:00 and shows one dailyRitual
// prompt with a single dialogue sound.
TEST_F(DailySummaryTest, TheMinuteCheckRunsEveryMinuteFromStart)
{
    DailyStats today = storedDay("2026-06-10", 3, 2);
    today.isBonusClaimed = false;
    startAt(today, localTime(2026, 6, 10, 16, 58, 40));
    scene.timers.advance(60);
    EXPECT_FALSE(scene.dialogue.activeDialogue());
    scene.timers.advance(60); // 17:00:40
    ASSERT_TRUE(scene.dialogue.activeDialogue());
    EXPECT_EQ(scene.dialogue.activeDialogue()->category(), DialogueCategory::dailyRitual);
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::dialogue});
}

// The manager is made at 16:59:40 but not started. The tick that would reach 17:00:40 therefore
// shows nothing, because no minute timer runs before start().
TEST_F(DailySummaryTest, NoMinuteCheckRunsBeforeStartOrAfterStop)
{
    DailyStats today = storedDay("2026-06-10", 3, 2);
    today.isBonusClaimed = false;
    scene.pet.setDailyStats(today);
    scene.clock.set(localTime(2026, 6, 10, 16, 59, 40));
    DailySummaryManager summary(scene.pet, scene.storage, scene.dialogue, scene.sound, scene.particles, scene.clock,
                                scene.timers);
    scene.timers.advance(60); // 17:00:40
    EXPECT_FALSE(scene.dialogue.activeDialogue());

    summary.start();
    summary.stop();
    scene.timers.advance(60);
    EXPECT_FALSE(scene.dialogue.activeDialogue());
}

// Shows the wrap-up in Indonesian. The prompt has no time-out and exactly two actions: a primary
// claim and a secondary done.
TEST_F(DailySummaryTest, TheWrapUpShowsTodaysNumbersInThePetsLanguageWithClaimAndDone)
{
    DailyStats today = storedDay("2026-06-10", 3, 6);
    today.pomodoroSessions = 2;
    today.isBonusClaimed = false;
    startAt(today, localTime(2026, 6, 10, 11, 0));
    // Set after startAt, so that the 80 XP from the claim (the streak-6 bonus, 50 + 30) is the
    // pet's whole experience.
    scene.pet.setLevel(5);
    scene.pet.setLanguage(AppLanguage::id);

    scene.summary->triggerWrapUpDialogue();
    const std::optional<DialogueMessage>& prompt = scene.dialogue.activeDialogue();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->category(), DialogueCategory::dailyRitual);
    EXPECT_EQ(prompt->badgeText(), QStringLiteral("🌟 Rangkuman Hari Kerja!"));
    EXPECT_EQ(prompt->badgeIcon(), QStringLiteral("star.fill"));
    EXPECT_EQ(prompt->text(),
              QStringLiteral("Kamu menyelesaikan 2 sesi fokus dan 3 kali minum hari ini! Streak: 6 hari."));
    EXPECT_EQ(prompt->timeoutSeconds(), std::nullopt);
    ASSERT_EQ(prompt->actions().size(), 2);
    // Copies of the actions. After the claim, the engine's active dialogue carries the updated
    // claim button, and these copies keep the original callbacks to run.
    const DialogueAction claim = prompt->actions()[0];
    const DialogueAction done = prompt->actions()[1];
    EXPECT_EQ(claim.title, QStringLiteral("🎁 Klaim Bonus"));
    EXPECT_EQ(claim.style, DialogueActionStyle::primary);
    EXPECT_EQ(done.title, QStringLiteral("Selesai"));
    EXPECT_EQ(done.style, DialogueActionStyle::secondary);

    EXPECT_TRUE(claim.isEnabled);

    // Claiming pays the streak's bonus and leaves the same prompt up, its claim shown done and disabled;
    // Done closes it.
    EXPECT_EQ(claim.onExecute(), DialogueResolution::dismiss());
    EXPECT_DOUBLE_EQ(scene.pet.experience(), 80);
    ASSERT_TRUE(scene.dialogue.activeDialogue());
    EXPECT_EQ(scene.dialogue.activeDialogue()->id(), prompt->id());
    EXPECT_EQ(scene.dialogue.activeDialogue()->actions()[0].title, QStringLiteral("✓ Bonus Diklaim"));
    EXPECT_FALSE(scene.dialogue.activeDialogue()->actions()[0].isEnabled);
    EXPECT_EQ(done.onExecute(), DialogueResolution::dismiss());
    EXPECT_FALSE(scene.dialogue.activeDialogue());

    // Opened again the same day, it shows the claim already done.
    scene.pet.setLanguage(AppLanguage::en);
    // Reopened in English the same day, the text follows the pet's current language, and the claim
    // button is built already marked done.
    scene.summary->triggerWrapUpDialogue();
    EXPECT_EQ(scene.dialogue.activeDialogue()->text(),
              QStringLiteral("You completed 2 focus sessions and 3 water breaks today! Streak: 6 days."));
    EXPECT_EQ(scene.dialogue.activeDialogue()->actions()[0].title, QStringLiteral("✓ Bonus Claimed"));
    EXPECT_FALSE(scene.dialogue.activeDialogue()->actions()[0].isEnabled);
}

// A claim made through claimDailyBonus, not through the button, also updates the claim action of a
// wrap-up that is currently shown.
TEST_F(DailySummaryTest, AClaimFromTheCardMarksAWrapUpThatIsUp)
{
    DailyStats today = storedDay("2026-06-10", 3, 6);
    today.isBonusClaimed = false;
    startAt(today, localTime(2026, 6, 10, 11, 0));
    scene.summary->triggerWrapUpDialogue();
    ASSERT_TRUE(scene.dialogue.activeDialogue()->actions()[0].isEnabled);
    ASSERT_TRUE(scene.summary->claimDailyBonus());
    EXPECT_EQ(scene.dialogue.activeDialogue()->actions()[0].title, QStringLiteral("✓ Bonus Claimed"));
    EXPECT_FALSE(scene.dialogue.activeDialogue()->actions()[0].isEnabled);
}

// Started at 23:00 on the 9th, so there is no rollover at first. Opening the wrap-up at 00:20
// rolls over first, which resets sessions and hydrations to 0 and moves the streak from 2 to 3
// because 5 hydrations made the 9th productive, and it saves the new date.
TEST_F(DailySummaryTest, TheWrapUpOpenedAfterMidnightShowsTheNewDay)
{
    DailyStats yesterday = storedDay("2026-06-09", 5, 2);
    yesterday.pomodoroSessions = 4;
    startAt(yesterday, localTime(2026, 6, 9, 23, 0));
    scene.clock.set(localTime(2026, 6, 10, 0, 20));

    scene.summary->triggerWrapUpDialogue();
    EXPECT_EQ(scene.dialogue.activeDialogue()->text(),
              QStringLiteral("You completed 0 focus sessions and 0 water breaks today! Streak: 3 days."));
    EXPECT_EQ(scene.savedPet()->dailyStats().dateString, QStringLiteral("2026-06-10"));
}

// One of a thing is said in the singular in English; Indonesian counts have no plural.
TEST_F(DailySummaryTest, TheWrapUpCountsOneInTheSingular)
{
    // A one-hydration, one-session day with a streak of 1 gives the singular in every count.
    DailyStats today = storedDay("2026-06-10", 1, 1);
    today.pomodoroSessions = 1;
    startAt(today, localTime(2026, 6, 10, 17, 0));
    scene.pet.setLanguage(AppLanguage::en);
    scene.summary->triggerWrapUpDialogue();
    EXPECT_EQ(scene.dialogue.activeDialogue()->text(),
              QStringLiteral("You completed 1 focus session and 1 water break today! Streak: 1 day."));
    scene.pet.setLanguage(AppLanguage::id);
    scene.summary->triggerWrapUpDialogue();
    EXPECT_EQ(scene.dialogue.activeDialogue()->text(),
              QStringLiteral("Kamu menyelesaikan 1 sesi fokus dan 1 kali minum hari ini! Streak: 1 hari."));
}

// Counters and rewards at the edge of their range (a hand-edited pet) stay there instead of overflowing.
TEST_F(DailySummaryTest, CountersStreakAndBonusSaturateAtTheirEdges)
{
    // The largest qint64 value, used as the edge of every counter, streak and balance.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Yesterday productive, at the largest streak: today's streak cannot grow past it.
    DailyStats yesterday = storedDay("2026-06-09", 3, kMax);
    // Three hydrations make the 9th productive, so the streak would grow by one, but it stays at
    // kMax.
    startAt(yesterday, localTime(2026, 6, 10, 8, 0));
    EXPECT_EQ(stats().currentStreak, kMax);

    DailyStats full = stats();
    // Pointer-to-member loop that sets each counter to kMax in turn.
    for (qint64 DailyStats::*counter :
         {&DailyStats::pomodoroSessions, &DailyStats::focusMinutes, &DailyStats::hydrationCount,
          &DailyStats::ergonomicBreaksCount, &DailyStats::meetingsAttended})
        full.*counter = kMax;
    full.isBonusClaimed = false;
    // Dated the same day as the clock, so restarting the manager keeps the maxed counters rather
    // than resetting them.
    startAt(full, localTime(2026, 6, 10, 9, 0));
    DailySummaryManager& summary = *scene.summary;
    summary.recordPomodoroSession(25);
    summary.recordHydration();
    summary.recordErgonomicBreak();
    summary.recordMeetingAttended();
    EXPECT_EQ(stats().pomodoroSessions, kMax);
    EXPECT_EQ(stats().focusMinutes, kMax);
    EXPECT_EQ(stats().hydrationCount, kMax);
    EXPECT_EQ(stats().ergonomicBreaksCount, kMax);
    EXPECT_EQ(stats().meetingsAttended, kMax);

    // Both parts of the bonus saturate when the streak is at its limit.
    EXPECT_EQ(DailySummaryManager::bonusFor(kMax), (DailySummaryManager::Bonus{kMax, kMax}));
    scene.pet.setCoins(kMax - 1);
    ASSERT_TRUE(summary.claimDailyBonus());
    // A balance of kMax − 1 plus the bonus stops at kMax.
    EXPECT_EQ(scene.pet.coins(), kMax);
}
