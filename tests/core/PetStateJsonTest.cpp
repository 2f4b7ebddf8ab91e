#include "core/localization/LocalizationManager.h"
#include "core/models/JsonCoding.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/util/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cmath>

namespace {

const char* const kRequiredOnly = R"({
  "species": "puppetCapybara", "name": "Bari", "hunger": 40.5, "happiness": 60, "energy": 70,
  "level": 3, "experience": 12.25, "coins": 120, "equippedAccessoryId": "crown",
  "unlockedAccessoryIds": ["none", "crown"], "totalFocusMinutes": 75
})";

QJsonObject requiredOnly()
{
    return QJsonDocument::fromJson(kRequiredOnly).object();
}

} // namespace

TEST(PetStateJson, RequiredKeysAloneDecodeWithDefaults)
{
    FakeClock clock;
    const auto pet = PetState::fromJson(requiredOnly(), {.clock = &clock});
    EXPECT_EQ(pet->species(), PetSpecies::puppetCapybara);
    EXPECT_EQ(pet->hunger(), 40.5);
    EXPECT_EQ(pet->level(), 3);
    EXPECT_EQ(pet->experience(), 12.25);
    EXPECT_EQ(pet->unlockedAccessoryIds(), (QStringList{"none", "crown"}));
    EXPECT_TRUE(pet->hasCompletedOnboarding()); // absent means an older, adopted pet
    EXPECT_FALSE(pet->isGhostMode());
    EXPECT_EQ(pet->language(), AppLanguage::en);
    EXPECT_FLOAT_EQ(pet->soundVolume(), 0.8f);
    EXPECT_TRUE(pet->isSoundEnabled() && pet->isGlobalHotkeysEnabled() && pet->isMusicReactionEnabled());
    EXPECT_EQ(pet->dailyStats(), DailyStats{DailyStats::todayDateString(clock.now())});
    EXPECT_EQ(pet->lastSavedAt(), clock.now());
}

TEST(PetStateJson, RoundTripKeepsEveryFieldAndStampsTheEncodingTime)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
    PetState pet({.species = PetSpecies::puppetShadow, .name = QStringLiteral("Kuro \"the\" ☾"), .hunger = 33.3,
                  .level = 7, .coins = 9'007'199'254'740'993LL, .totalFocusMinutes = 1500,
                  .hasCompletedOnboarding = true, .language = AppLanguage::id, .isSoundEnabled = false,
                  .soundVolume = 0.35f},
                 {.clock = &clock});
    pet.setIsGhostMode(true);
    DailyStats stats;
    stats.hydrationCount = 4;
    stats.isBonusClaimed = true;
    pet.setDailyStats(stats);
    const QDateTime constructed = pet.lastSavedAt();

    clock.advance(90.5);
    const QByteArray bytes = StorageService::encode(pet);
    EXPECT_EQ(pet.lastSavedAt(), constructed); // encoding leaves the field alone

    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
    const auto back = StorageService::decode(bytes, {.clock = &clock, .localization = &LocalizationManager::shared()});
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);
    EXPECT_EQ(back->species(), PetSpecies::puppetShadow);
    EXPECT_EQ(back->name(), pet.name());
    EXPECT_EQ(back->hunger(), 33.3);
    EXPECT_EQ(back->coins(), 9'007'199'254'740'993LL); // beyond a double's exact integers
    EXPECT_EQ(back->totalFocusMinutes(), 1500);
    EXPECT_TRUE(back->isGhostMode());
    EXPECT_FALSE(back->isSoundEnabled());
    EXPECT_FLOAT_EQ(back->soundVolume(), 0.35f);
    EXPECT_EQ(back->dailyStats(), stats);
    EXPECT_EQ(back->lastSavedAt(), clock.now());
}

TEST(PetStateJson, StoredFormOfDatesAndTheVolume)
{
    FakeClock clock(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC));
    PetState pet({}, {.clock = &clock});
    const QByteArray bytes = StorageService::encode(pet);
    EXPECT_TRUE(bytes.contains("\"soundVolume\": 0.8,")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"lastSavedAt\": 86401.5,")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\n    \"")) << "pretty-printed";
}

TEST(PetStateJson, OlderSpeciesNamesAreWrittenBackInTheCurrentForm)
{
    QJsonObject o = requiredOnly();
    o["species"] = "kuro";
    const auto pet = PetState::fromJson(o);
    EXPECT_EQ(pet->species(), PetSpecies::puppetShadow);
    EXPECT_TRUE(StorageService::encode(*pet).contains("\"species\": \"puppetShadow\""));
}

TEST(PetStateJson, MalformedDocumentsFailAsAWhole)
{
    const struct
    {
        const char* key;
        QJsonValue value; // Undefined removes the key
    } cases[] = {
        {"totalFocusMinutes", QJsonValue::Undefined},
        {"name", QJsonValue::Null},
        {"species", 2},
        {"hunger", "85"},
        {"level", 3.5},
        {"level", 1e30},
        {"coins", true},
        {"unlockedAccessoryIds", QJsonArray{"none", 5}},
        {"unlockedAccessoryIds", "none"},
        {"isGhostMode", 1},
        {"language", "EN"},
        {"language", 3},
        {"soundVolume", 1e300},
        {"soundVolume", "loud"},
        {"lastSavedAt", "yesterday"},
        {"dailyStats", QJsonObject{{"dateString", "2026-01-01"}}},
        {"dailyStats", "today"},
    };
    for (const auto& c : cases) {
        QJsonObject o = requiredOnly();
        if (c.value.isUndefined())
            o.remove(c.key);
        else
            o[c.key] = c.value;
        EXPECT_THROW(PetState::fromJson(o), JsonDecodeError) << c.key;
    }

    // Optional keys that are null take their defaults; unknown keys are ignored.
    QJsonObject lenient = requiredOnly();
    lenient["language"] = QJsonValue::Null;
    lenient["dailyStats"] = QJsonValue::Null;
    lenient["someFutureKey"] = 42;
    lenient["level"] = 4.0;
    // A date far outside the date type's range is still a date: the pet is not lost over it.
    lenient["lastSavedAt"] = 1e300;
    const auto pet = PetState::fromJson(lenient);
    EXPECT_EQ(pet->language(), AppLanguage::en);
    EXPECT_EQ(pet->level(), 4);
    EXPECT_TRUE(pet->lastSavedAt().isValid());
    EXPECT_GT(pet->lastSavedAt(), QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(PetStateJson, GarbageBytesNeverCrash)
{
    const QByteArray full = QByteArray(kRequiredOnly);
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("   "),
        QByteArray("null"),
        QByteArray("[1,2,3]"),
        QByteArray("\"just a string\""),
        full.left(full.size() / 2),
        QByteArray(R"({"species": "puppetCat", "name": "\xff\xfe bad utf8"})"),
        QByteArray("\x00\x01\x02\x03", 4),
        QByteArray(100000, '['),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(StorageService::decode(bytes), JsonDecodeError) << bytes.left(40).toStdString();
}

TEST(PetStateJson, NonFiniteValuesCannotBeEncoded)
{
    PetState pet;
    pet.setHunger(std::nan(""));
    EXPECT_THROW(StorageService::encode(pet), JsonEncodeError);
    PetState loud;
    loud.setSoundVolume(INFINITY);
    EXPECT_THROW(StorageService::encode(loud), JsonEncodeError);
}
