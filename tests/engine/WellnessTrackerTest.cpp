/*
 * Tests WellnessTracker's daily counters, their persistence in the real settings store, and the
 * rewards it gives, all in a fixed time zone with a settable clock. The fixture's startAt sets the
 * clock and then builds a new tracker over the same pet, summary and store, so a second call acts
 * as a relaunch that reads what the first one stored. The cases cover first launch and same-day
 * restore, rollover at local midnight, one stand counted per local clock hour with every stand
 * rewarded, per-kind summary counts, needs capped at 100, and saturation at the qint64 maximum.
 */
#include "engine/WellnessTracker.h"

#include "support/DailyScene.h"
#include "support/NamedCases.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <functional>
#include <limits>
#include <memory>

namespace {

// Reads a raw value under key from the same settings store that the tracker writes.
QVariant stored(const char* key)
{
    return UserDefaults::settings().value(QString::fromLatin1(key));
}

// A tracker in Jakarta time (UTC+7, no clock changes) over the real settings store of the test's HOME.
class WellnessTrackerTest : public ::testing::Test
{
protected:
    // The clock is set before construction because the tracker stores today's date as it is built.
    // The summary is made once and reused by later relaunches. The new tracker is built before the
    // assignment destroys the old one.
    WellnessTracker& startAt(const QDateTime& now)
    {
        scene.clock.set(now);
        if (!scene.summary)
            scene.makeSummary();
        tracker = std::make_unique<WellnessTracker>(scene.pet, *scene.summary, scene.sound, UserDefaults::settings(),
                                                    scene.clock);
        return *tracker;
    }
    // In the order stand hours, glasses, eye rests, stretches; every table below uses this order.
    std::array<qint64, 4> counters() const
    {
        return {tracker->standHoursCount(), tracker->hydrationGlasses(), tracker->eyeRestsCompleted(),
                tracker->stretchesCompleted()};
    }

    // Declared before scene, so the zone is in force while the scene is built and is restored only
    // after the scene is destroyed.
    ScopedTimeZone zone{"Asia/Jakarta"};
    DailyScene scene;
    std::unique_ptr<WellnessTracker> tracker;
};

} // namespace

TEST_F(WellnessTrackerTest, TheFirstLaunchStartsAtZeroAndWritesAllSixKeysForToday)
{
    WellnessTracker& t = startAt(localTime(2026, 6, 10, 9, 0));
    EXPECT_EQ(counters(), (std::array<qint64, 4>{0, 0, 0, 0}));
    EXPECT_EQ(t.targetStandHours(), 8);
    EXPECT_EQ(t.targetHydrationGlasses(), 8);
    EXPECT_EQ(stored(WellnessTracker::kLastDate).toString(), QStringLiteral("2026-06-10"));
    // -1 means no stand has been counted yet today.
    EXPECT_EQ(stored(WellnessTracker::kLastStandHour).toLongLong(), -1);
    for (const char* key : {WellnessTracker::kStandCount, WellnessTracker::kHydrationCount,
                            WellnessTracker::kEyeRestCount, WellnessTracker::kStretchCount})
        EXPECT_EQ(stored(key), QVariant(0)) << key;

    t.recordHydration(5, 3);
    // A record rewrites the existing keys and adds none: there are still six under the wellness
    // prefix.
    EXPECT_EQ(UserDefaults::settings().allKeys().filter(QStringLiteral("nookling.wellness.")).size(), 6);
    EXPECT_EQ(stored(WellnessTracker::kHydrationCount).toLongLong(), 1);
}

TEST_F(WellnessTrackerTest, ALaunchLaterTheSameDayRestoresTheCountersAndANewDayStartsOver)
{
    startAt(localTime(2026, 6, 10, 9, 0));
    tracker->recordStand(10, 5);
    tracker->recordHydration(5, 3);
    tracker->recordHydration(5, 3);
    tracker->recordStretch(10, 5);

    // A relaunch within the same day restores 1 stand, 2 glasses, 0 eye rests and 1 stretch.
    startAt(localTime(2026, 6, 10, 9, 30));
    EXPECT_EQ(counters(), (std::array<qint64, 4>{1, 2, 0, 1}));
    tracker->recordStand(10, 5); // still 09:xx: the restored hour holds
    EXPECT_EQ(tracker->standHoursCount(), 1);

    // A launch on the next day zeroes every counter and stores the new date.
    startAt(localTime(2026, 6, 11, 8, 0));
    EXPECT_EQ(counters(), (std::array<qint64, 4>{0, 0, 0, 0}));
    EXPECT_EQ(stored(WellnessTracker::kLastDate).toString(), QStringLiteral("2026-06-11"));
    EXPECT_EQ(stored(WellnessTracker::kHydrationCount).toLongLong(), 0);
}

// The times are functions, so localTime runs inside the test after ScopedTimeZone has taken
// effect, not during static initialisation.
struct StandCase
{
    const char* name;
    const char* zone;
    QDateTime (*first)();
    QDateTime (*second)();
    qint64 hours;
};

namespace {

class StandHourTest : public ::testing::TestWithParam<StandCase>
{
};

} // namespace

TEST_P(StandHourTest, OneStandCountsPerClockHourButEveryStandIsRewarded)
{
    const StandCase& c = GetParam();
    // Set before the scene and the clock, so both times are read in this case's zone.
    ScopedTimeZone zone(c.zone);
    DailyScene scene;
    scene.pet.setLevel(5);
    scene.pet.setHappiness(50);
    scene.pet.setEnergy(50);
    scene.clock.set(c.first());
    DailySummaryManager& summary = scene.makeSummary();
    WellnessTracker tracker(scene.pet, summary, scene.sound, UserDefaults::settings(), scene.clock);
    const qint64 coins = scene.pet.coins();

    tracker.recordStand(10, 5);
    scene.clock.set(c.second());
    tracker.recordStand(10, 5);
    EXPECT_EQ(tracker.standHoursCount(), c.hours);
    EXPECT_EQ(stored(WellnessTracker::kStandCount).toLongLong(), c.hours);
    // Both stands are rewarded even when only one counts: 2 × 10 experience, 2 × 5 coins,
    // happiness 50 to 80 and energy 50 to 70.
    EXPECT_DOUBLE_EQ(scene.pet.experience(), 20);
    EXPECT_EQ(scene.pet.coins(), coins + 10);
    EXPECT_DOUBLE_EQ(scene.pet.happiness(), 80);
    EXPECT_DOUBLE_EQ(scene.pet.energy(), 70);
    // Standing is neither summarised nor sounded.
    EXPECT_TRUE(scene.soundFX.playedEffects.empty());
    EXPECT_EQ(summary.stats().ergonomicBreaksCount, 0);
}

// 10:59 and 11:00 fall in two clock hours, so 2 are counted; 11:00 and 11:30 fall in one, so 1 is
// counted.
INSTANTIATE_TEST_SUITE_P(
    Hours, StandHourTest,
    ::testing::Values(StandCase{"At1059And1100", "Asia/Jakarta", [] { return localTime(2026, 6, 10, 10, 59); },
                                [] { return localTime(2026, 6, 10, 11, 0); }, 2},
                      StandCase{"At1100And1130", "Asia/Jakarta", [] { return localTime(2026, 6, 10, 11, 0); },
                                [] { return localTime(2026, 6, 10, 11, 30); }, 1},
                      // The clocks jump from 02:00 to 03:00: one minute apart, two clock hours.
                      StandCase{"AcrossTheSpringClockChange", "Europe/Berlin",
                                [] { return localTime(2026, 3, 29, 1, 59); },
                                [] { return localTime(2026, 3, 29, 3, 0); }, 2}),
    caseName);

TEST_F(WellnessTrackerTest, AGlassJustAfterLocalMidnightStartsTheNewDay)
{
    // 23:50 and 00:01 in Jakarta are 16:50 and 17:01 of one UTC day.
    startAt(localTime(2026, 6, 10, 23, 50));
    tracker->recordHydration(5, 3);
    tracker->recordEyeRest(5, 3);
    tracker->recordStand(10, 5);

    // The clock moves with no relaunch, so the day rolls over at the next record, which counts as
    // the first glass of the new day.
    scene.clock.set(localTime(2026, 6, 11, 0, 1));
    tracker->recordHydration(5, 3);
    EXPECT_EQ(counters(), (std::array<qint64, 4>{0, 1, 0, 0}));
    EXPECT_EQ(stored(WellnessTracker::kLastDate).toString(), QStringLiteral("2026-06-11"));
    EXPECT_EQ(stored(WellnessTracker::kLastStandHour).toLongLong(), -1);
    EXPECT_EQ(scene.summary->stats().dateString, QStringLiteral("2026-06-11"));
    EXPECT_EQ(scene.summary->stats().hydrationCount, 1);
}

// One row per record method, with the counters and summary counts expected after a single call and
// the pet's needs afterwards.
struct RecordCase
{
    const char* name;
    std::function<void(WellnessTracker&)> record;
    std::array<qint64, 4> counters; // stand hours, glasses, eye rests, stretches
    qint64 summaryHydration;
    qint64 summaryBreaks;
    double happiness;
    double energy;
};

namespace {

class RecordTest : public WellnessTrackerTest, public ::testing::WithParamInterface<RecordCase>
{
};

} // namespace

// Starting from happiness 95 and energy 93: hydration caps happiness at 100, an eye rest raises
// energy to 98, and a stretch caps both. Each call pays its arguments, 7 experience and 4 coins,
// and the saved pet holds the same daily stats as the summary.
TEST_P(RecordTest, EachRecordCountsSummarisesPopsAndRewardsWithCappedNeeds)
{
    const RecordCase& c = GetParam();
    scene.pet.setLevel(5);
    scene.pet.setHappiness(95);
    scene.pet.setEnergy(93);
    startAt(localTime(2026, 6, 10, 14, 0));
    const qint64 coins = scene.pet.coins();

    c.record(*tracker);
    EXPECT_EQ(counters(), c.counters);
    EXPECT_EQ(scene.summary->stats().hydrationCount, c.summaryHydration);
    EXPECT_EQ(scene.summary->stats().ergonomicBreaksCount, c.summaryBreaks);
    EXPECT_EQ(scene.savedPet()->dailyStats(), scene.summary->stats());
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::pop});
    EXPECT_DOUBLE_EQ(scene.pet.experience(), 7);
    EXPECT_EQ(scene.pet.coins(), coins + 4);
    EXPECT_DOUBLE_EQ(scene.pet.happiness(), c.happiness);
    EXPECT_DOUBLE_EQ(scene.pet.energy(), c.energy);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordTest,
    ::testing::Values(
        RecordCase{"Hydration", [](WellnessTracker& t) { t.recordHydration(7, 4); }, {0, 1, 0, 0}, 1, 0, 100, 93},
        RecordCase{"EyeRest", [](WellnessTracker& t) { t.recordEyeRest(7, 4); }, {0, 0, 1, 0}, 0, 1, 95, 98},
        RecordCase{"Stretch", [](WellnessTracker& t) { t.recordStretch(7, 4); }, {0, 0, 0, 1}, 0, 1, 100, 100}),
    caseName);

// Hand-edited counters and balance at the edge of their range stay there.
TEST_F(WellnessTrackerTest, RewardsAndCountersStopAtTheirEdges)
{
    // Adding 4 coins twice to the maximum minus 1 would overflow, and both summary counters
    // already sit at the maximum.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    scene.pet.setCoins(kMax - 1);
    DailyStats stats;
    stats.dateString = QStringLiteral("2026-06-10");
    stats.hydrationCount = kMax;
    stats.ergonomicBreaksCount = kMax;
    // The stored date equals the start date, so the summary keeps these values rather than
    // starting a new day.
    scene.pet.setDailyStats(stats);
    startAt(localTime(2026, 6, 10, 14, 0));
    tracker->recordHydration(7, 4);
    tracker->recordEyeRest(7, 4);
    EXPECT_EQ(scene.pet.coins(), kMax);
    EXPECT_EQ(scene.summary->stats().hydrationCount, kMax);
    EXPECT_EQ(scene.summary->stats().ergonomicBreaksCount, kMax);
}
