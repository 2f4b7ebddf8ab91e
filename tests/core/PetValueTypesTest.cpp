/*
 * Covers the small value types around a pet: species decoding and per-species attributes,
 * evolution stages by level, action flags, daily counters and their JSON, language raw values, and
 * the order in which the shared LocalizationManager announces changes. Most tests are tables
 * checked in a loop, with each input streamed into the failure message so a failing row names
 * itself.
 */
#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/DailyStats.h"
#include "core/models/EvolutionStage.h"
#include "core/models/PetAction.h"
#include "core/models/PetSpecies.h"
#include "core/models/PetState.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

TEST(PetSpecies, StoredTextsDecodeLenientlyAndCaseSensitively)
{
    // Legacy names and directory names map to current species. Unknown or differently cased text
    // falls back to puppetCat instead of failing, so decodePetSpecies always yields a species.
    const struct
    {
        const char* stored;
        PetSpecies expected;
    } cases[] = {
        {"puppetCat", PetSpecies::puppetCat},       {"puppet", PetSpecies::puppetCat},
        {"milo", PetSpecies::puppetCat},            {"tabby", PetSpecies::puppetCat},
        {"bari", PetSpecies::puppetCapybara},       {"capybara", PetSpecies::puppetCapybara},
        {"dragon", PetSpecies::puppetDragon},       {"dragon_forest", PetSpecies::puppetDragon},
        {"pip", PetSpecies::puppetDragon},          {"kuro", PetSpecies::puppetShadow},
        {"dragon_shadow", PetSpecies::puppetShadow}, {"puppetShadow", PetSpecies::puppetShadow},
        {"cosmo", PetSpecies::puppetCat},           {"puppetRobot", PetSpecies::puppetCat},
        {"", PetSpecies::puppetCat},                {"Dragon", PetSpecies::puppetCat},
        {"Kuro", PetSpecies::puppetCat},            {"PuppetShadow", PetSpecies::puppetCat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePetSpecies(QString::fromUtf8(c.stored)), c.expected) << c.stored;

    // Only decoding is lenient: the raw-value constructor takes the four raw values alone.
    EXPECT_EQ(petSpeciesFromRawValue(QStringLiteral("dragon")), std::nullopt);
    EXPECT_EQ(petSpeciesFromRawValue(QStringLiteral("puppetDragon")), PetSpecies::puppetDragon);
    // Decoding and then writing the raw value is how a legacy name is brought to its current form.
    EXPECT_EQ(rawValue(decodePetSpecies(QStringLiteral("dragon"))), QStringLiteral("puppetDragon"));
}

TEST(PetSpecies, AttributesPerSpecies)
{
    EXPECT_EQ(puppetDirectoryName(PetSpecies::puppetDragon), QStringLiteral("dragon_forest"));
    EXPECT_EQ(puppetDirectoryName(PetSpecies::puppetShadow), QStringLiteral("dragon_shadow"));
    EXPECT_EQ(icon(PetSpecies::puppetCapybara), QString::fromUtf8("\xF0\x9F\xA6\xAB"));
    EXPECT_EQ(L10n::displayName(PetSpecies::puppetShadow, AppLanguage::id), QStringLiteral("Kuro (Naga Bayangan)"));
    EXPECT_EQ(L10n::displayName(PetSpecies::puppetCat, AppLanguage::en), QStringLiteral("Milo (Tabby Cat)"));
    EXPECT_EQ(L10n::description(PetSpecies::puppetCapybara, AppLanguage::id),
              QStringLiteral("Kapibara santai & damai dengan goyangan ekor mini lucu."));
    EXPECT_EQ(L10n::displayName(PetSpecies::puppetDragon, AppLanguage::id), QStringLiteral("Pip (Naga Hutan)"));
    EXPECT_EQ(L10n::displayName(PetSpecies::puppetDragon, AppLanguage::en), QStringLiteral("Pip (Forest Dragon)"));
    // The cat is the one species checked here to have an empty atlas file name.
    EXPECT_TRUE(atlasFileName(PetSpecies::puppetCat).isEmpty());
}

TEST(EvolutionStage, StageForLevelBoundaries)
{
    const struct
    {
        qint64 level;
        EvolutionStage stage;
    } cases[] = {{-3, EvolutionStage::baby}, {0, EvolutionStage::baby},   {5, EvolutionStage::baby},
                 {6, EvolutionStage::child}, {15, EvolutionStage::child}, {16, EvolutionStage::adult},
                 {999, EvolutionStage::adult}};
    // Levels up to 5 are baby, 6 to 15 child, and 16 upward adult; zero and negative levels also
    // count as baby.
    for (const auto& c : cases)
        EXPECT_EQ(stageForLevel(c.level), c.stage) << c.level;
    // Stages are ordered, so callers can compare them with < and >.
    EXPECT_LT(EvolutionStage::baby, EvolutionStage::child);
    EXPECT_LT(EvolutionStage::child, EvolutionStage::adult);
    EXPECT_EQ(L10n::title(EvolutionStage::child, AppLanguage::en), QStringLiteral("Junior"));
    EXPECT_EQ(L10n::title(EvolutionStage::child, AppLanguage::id), QStringLiteral("Remaja"));
    // Stage raw values are integers, and 4 is not one of them.
    EXPECT_EQ(evolutionStageFromRawValue(4), std::nullopt);
}

TEST(PetAction, RawValuesAndFlags)
{
    EXPECT_EQ(rawValue(PetAction::pouting), QStringLiteral("pouting"));
    EXPECT_EQ(petActionFromRawValue(QStringLiteral("dragged")), PetAction::dragged);
    EXPECT_EQ(petActionFromRawValue(QStringLiteral("Idle")), std::nullopt);
    // Across all actions, only fall and dragged lock out interaction, and only sit and sleep count
    // as resting.
    for (PetAction a : kAllPetActions) {
        EXPECT_EQ(isInteractiveLocked(a), a == PetAction::fall || a == PetAction::dragged) << rawValue(a).toStdString();
        EXPECT_EQ(isResting(a), a == PetAction::sit || a == PetAction::sleep) << rawValue(a).toStdString();
    }
}

TEST(DailyStats, DefaultsAndProductiveDay)
{
    // A fresh pet's counters are dated today in the user's time zone.
    FakeClock clock(QDateTime(QDate(2026, 7, 4), QTime(23, 30)));
    DailyStats stats = PetState({}, {.clock = &clock}).dailyStats();
    // The clock is local time at 23:30; converting it to UTC could move the date in some zones, so
    // this checks that the local date is used.
    EXPECT_EQ(stats.dateString, QStringLiteral("2026-07-04"));
    EXPECT_EQ(stats.currentStreak, 1);
    EXPECT_FALSE(stats.isBonusClaimed);
    EXPECT_EQ(stats.totalActionsCompleted(), 0);

    stats.focusMinutes = 500;
    stats.currentStreak = 40;
    // Large focus minutes and a long streak are not enough on their own; the day turns productive
    // once a pomodoro, a hydration and a meeting are each counted.
    EXPECT_FALSE(stats.isProductiveDay());
    stats.pomodoroSessions = 1;
    stats.hydrationCount = 1;
    stats.meetingsAttended = 1;
    EXPECT_TRUE(stats.isProductiveDay());

    // Hand-edited counters must not overflow into a negative total.
    stats.hydrationCount = std::numeric_limits<qint64>::max();
    // The total saturates at the qint64 maximum instead of wrapping into a negative number.
    EXPECT_EQ(stats.totalActionsCompleted(), std::numeric_limits<qint64>::max());
}

TEST(DailyStats, JsonRoundTripsAndAMissingKeyTakesItsDefault)
{
    DailyStats stats;
    stats.meetingsAttended = 3;
    stats.isBonusClaimed = true;
    EXPECT_EQ(DailyStats::fromJson(stats.toJson()), stats);
    QJsonObject missing = stats.toJson();
    // Without the key, isBonusClaimed reads as false and every other field is unchanged.
    missing.remove(QStringLiteral("isBonusClaimed"));
    DailyStats expected = stats;
    expected.isBonusClaimed = false;
    EXPECT_EQ(DailyStats::fromJson(missing), expected);
}

TEST(AppLanguage, RawValuesAreExact)
{
    EXPECT_EQ(appLanguageFromRawValue(QStringLiteral("id")), AppLanguage::id);
    // Matching is exact, so upper case is rejected.
    EXPECT_EQ(appLanguageFromRawValue(QStringLiteral("EN")), std::nullopt);
    EXPECT_EQ(flag(AppLanguage::id), QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xA9"));
    EXPECT_EQ(displayName(AppLanguage::id), QStringLiteral("Bahasa Indonesia"));
}

TEST(LocalizationManager, AnnouncesEveryAssignmentAfterStoringIt)
{
    auto& manager = LocalizationManager::shared();
    manager.setCurrentLanguage(AppLanguage::en);
    QObject context;
    std::vector<std::pair<AppLanguage, AppLanguage>> seen; // (announced, current inside)
    // The context object ties the connection to this test's scope, so the lambda, which captures
    // locals, is disconnected when they go away.
    QObject::connect(&manager, &LocalizationManager::currentLanguageChanged, &context, [&](AppLanguage language) {
        seen.emplace_back(language, manager.currentLanguage());
    });
    manager.setCurrentLanguage(AppLanguage::en); // the same language still announces
    manager.setCurrentLanguage(AppLanguage::id);
    manager.setCurrentLanguage(AppLanguage::en);
    // In each pair, the current language read inside the handler equals the announced one, so the
    // value is stored before the signal.
    EXPECT_EQ(seen, (std::vector<std::pair<AppLanguage, AppLanguage>>{{AppLanguage::en, AppLanguage::en},
                                                                      {AppLanguage::id, AppLanguage::id},
                                                                      {AppLanguage::en, AppLanguage::en}}));
}
