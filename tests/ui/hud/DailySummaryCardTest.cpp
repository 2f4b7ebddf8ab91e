/*
 * Tests the daily summary card: its four counter tiles, the streak line, a claim button whose
 * label matches what the claim actually grants, a claim that pays only once per day, language
 * switching and very large counts. The fixture holds a scene and a card from makeCard, which is
 * tied to the scene's language and appearance. setToday writes stats stamped with the scene
 * clock's date into the pet and lets the summary manager take them through checkDayReset. It then
 * replaces the card so the new card is built over those counters. Labels are found by object name,
 * and tiles by "dailyTileN".
 */
#include "ui/hud/DailySummaryCard.h"

#include "ui/hud/FocusPagesScene.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <limits>

namespace {

class DailySummaryCardTest : public ::testing::Test
{
protected:
    // The default member initialiser has already built the card, and only showing it is left here.
    DailySummaryCardTest() { card->show(); }

    // A card over the manager's counters, following the look.
    std::unique_ptr<DailySummaryCard> makeCard()
    {
        auto made = std::make_unique<DailySummaryCard>(scene.summary, scene.look);
        scene.follow(*made);
        return made;
    }

    // Today's counters as the manager would hold them, and a card built over them.
    void setToday(DailyStats stats)
    {
        // Stamping with the scene clock's date marks the stats as today's before checkDayReset
        // reads them.
        stats.dateString = DailyStats::todayDateString(scene.clock.now());
        scene.pet.setDailyStats(stats);
        scene.summary.checkDayReset();
        // Assigning the unique_ptr destroys the old card, so no earlier widget pointer may be kept
        // across setToday.
        card = makeCard();
        card->show();
    }
    QString label(const char* name) const { return childNamed<QLabel>(*card, name)->text(); }
    QLabel* tileLabel(int tile, const char* name) const
    {
        return childNamed<QLabel>(*childNamed<QWidget>(*card, qPrintable(QStringLiteral("dailyTile%1").arg(tile))),
                                  name);
    }
    TactileButton* claim() const { return childNamed<TactileButton>(*card, "dailyClaimButton"); }
    bool shown(const char* name) const { return childNamed<QWidget>(*card, name)->isVisibleTo(card.get()); }

    FocusPagesScene scene;
    std::unique_ptr<DailySummaryCard> card = makeCard();
};

TEST_F(DailySummaryCardTest, AFreshDayShowsZerosTheStreakAndTheClaimButton)
{
    EXPECT_EQ(label("dailyTitle"), "Daily Workday Wrap-Up");
    EXPECT_EQ(label("dailyStreak"), "1 d streak");
    // Tiles are ordered Sessions, Water, Breaks, Meetings, and on a fresh day each shows a zero
    // value.
    const std::vector<std::tuple<const char*, const char*, const char*>> tiles{{"0", "• 0m", "Sessions"},
                                                                               {"0", "• 0ml", "Water"},
                                                                               {"0", "• Ergonomic", "Breaks"},
                                                                               {"0", "• Attended", "Meetings"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tileLabel(i, "dailyTileValue")->text(), std::get<0>(tiles[i])) << i;
        EXPECT_EQ(tileLabel(i, "dailyTileSubtext")->text(), std::get<1>(tiles[i])) << i;
        EXPECT_EQ(tileLabel(i, "dailyTileLabel")->text(), std::get<2>(tiles[i])) << i;
    }
    EXPECT_TRUE(shown("dailyClaimButton"));
    EXPECT_FALSE(shown("dailyClaimedLine"));
}

TEST_F(DailySummaryCardTest, CountersAndLanguageFollowTheirObjects)
{
    // Four hydrations show "4" with "1000ml", which is 250 ml each. One 25-minute session shows
    // "25m".
    scene.summary.recordHydration();
    scene.summary.recordHydration();
    scene.summary.recordHydration();
    scene.summary.recordHydration();
    scene.summary.recordPomodoroSession(25);
    EXPECT_EQ(tileLabel(1, "dailyTileValue")->text(), "4");
    EXPECT_EQ(tileLabel(1, "dailyTileSubtext")->text(), "• 1000ml");
    EXPECT_EQ(tileLabel(0, "dailyTileSubtext")->text(), "• 25m");

    // The pet's language goes to localization through the scene's connection, and from there to
    // the card. The counters keep their values.
    scene.pet.setLanguage(AppLanguage::id);
    EXPECT_EQ(label("dailyTitle"), "Rangkuman Hari Kerja");
    EXPECT_EQ(label("dailyStreak"), "1 hari");
    EXPECT_EQ(tileLabel(3, "dailyTileLabel")->text(), "Meeting");
    EXPECT_EQ(tileLabel(2, "dailyTileSubtext")->text(), "• Ergonomis");
    EXPECT_EQ(tileLabel(1, "dailyTileValue")->text(), "4");
    // Streak 1 gives the same grant in Indonesian as in English, with only the words changed.
    EXPECT_EQ(claim()->labelText(), "Klaim Bonus Harian (+55 XP, +32 Koin)");
}

TEST_F(DailySummaryCardTest, TheClaimButtonNamesWhatThePressGrants)
{
    // These three cases fit 50 + 5×streak XP and 30 + 2×streak coins. For example, streak 10 gives
    // 100 XP and 50 coins.
    const std::vector<std::pair<qint64, const char*>> cases{
        {1, "Claim Daily Reward (+55 XP, +32 Coins)"},
        {2, "Claim Daily Reward (+60 XP, +34 Coins)"},
        {10, "Claim Daily Reward (+100 XP, +50 Coins)"},
    };
    for (const auto& [streak, text] : cases) {
        DailyStats stats;
        stats.currentStreak = streak;
        setToday(stats);
        EXPECT_EQ(claim()->labelText(), text) << streak;

        // High enough that the grant levels nothing up (a level-up pays coins of its own).
        scene.pet.setLevel(50);
        // Experience starts at 0, so after the claim experience() equals the XP just granted.
        scene.pet.setExperience(0);
        const qint64 coins = scene.pet.coins();
        const QString shownLabel = claim()->labelText();
        QTest::mouseClick(claim(), Qt::LeftButton);
        // The expected suffix is built from the real change in XP and coins, so the label is
        // checked against the grant itself and not against fixed numbers.
        const QString granted =
            QStringLiteral("(+%1 XP, +%2 Coins)").arg(qint64(scene.pet.experience())).arg(scene.pet.coins() - coins);
        EXPECT_TRUE(shownLabel.endsWith(granted)) << shownLabel.toStdString() << " / " << granted.toStdString();
        EXPECT_FALSE(shown("dailyClaimButton"));
        EXPECT_TRUE(shown("dailyClaimedLine"));
        EXPECT_EQ(label("dailyClaimedText"), "Daily Bonus Claimed! Keep up the momentum.");
        // Claiming leaves the streak shown as it was.
        EXPECT_EQ(label("dailyStreak"), QStringLiteral("%1 d streak").arg(streak));
    }
}

TEST_F(DailySummaryCardTest, ASecondClaimGrantsNothing)
{
    QTest::mouseClick(claim(), Qt::LeftButton);
    // Coins are read after the first claim. Both the click on the hidden button and the direct
    // call must leave them unchanged.
    const qint64 coins = scene.pet.coins();
    claim()->click();
    scene.summary.claimDailyBonus();
    EXPECT_EQ(scene.pet.coins(), coins);
    EXPECT_TRUE(shown("dailyClaimedLine"));
}

} // namespace

TEST_F(DailySummaryCardTest, TheLargestCountsShowWithoutOverflowing)
{
    DailyStats stats = scene.pet.dailyStats();
    // The ml figure stops at the largest qint64 instead of wrapping, even though each hydration
    // otherwise counts 250 ml.
    stats.hydrationCount = std::numeric_limits<qint64>::max();
    scene.pet.setDailyStats(stats);
    scene.summary.checkDayReset();
    // The card is rebuilt and not shown, and its labels can still be read.
    card = makeCard();
    EXPECT_EQ(tileLabel(1, "dailyTileSubtext")->text(), "• 9223372036854775807ml");
}
