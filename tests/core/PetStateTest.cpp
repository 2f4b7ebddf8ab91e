#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Records the species atlas requests a species change makes; tells the shared language holder.
struct AtlasRequests
{
    PetStateEnvironment environment(const Clock* clock = nullptr)
    {
        return {.clock = clock,
                .localization = &LocalizationManager::shared(),
                .loadSpeciesAtlas = [this](PetSpecies s) { requested.push_back(s); }};
    }
    std::vector<PetSpecies> requested;
};

} // namespace

TEST(PetState, FreshPetDefaults)
{
    FakeClock clock;
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    AtlasRequests atlas;
    PetState pet({}, atlas.environment(&clock));
    EXPECT_EQ(pet.species(), PetSpecies::puppetCat);
    EXPECT_EQ(pet.name(), QStringLiteral("Milo"));
    EXPECT_EQ(pet.hunger(), 85);
    EXPECT_EQ(pet.happiness(), 85);
    EXPECT_EQ(pet.energy(), 90);
    EXPECT_EQ(pet.level(), 1);
    EXPECT_EQ(pet.experience(), 0);
    EXPECT_EQ(pet.coins(), 50);
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("none"));
    EXPECT_EQ(pet.unlockedAccessoryIds(), QStringList{QStringLiteral("none")});
    EXPECT_EQ(pet.totalFocusMinutes(), 0);
    EXPECT_FALSE(pet.isGhostMode());
    EXPECT_FALSE(pet.hasCompletedOnboarding());
    EXPECT_EQ(pet.language(), AppLanguage::en);
    EXPECT_TRUE(pet.isSoundEnabled());
    EXPECT_FLOAT_EQ(pet.soundVolume(), 0.8f);
    EXPECT_TRUE(pet.isGlobalHotkeysEnabled());
    EXPECT_TRUE(pet.isMusicReactionEnabled());
    EXPECT_EQ(pet.dailyStats(), DailyStats{DailyStats::todayDateString(clock.now())});
    EXPECT_EQ(pet.lastSavedAt(), clock.now());
    // Construction sets the interface language and loads no atlas.
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::en);
    EXPECT_TRUE(atlas.requested.empty());
}

TEST(PetState, AssignmentAnnouncesBeforeStoringEvenForEqualValues)
{
    PetState pet;
    std::vector<std::string> events;
    QObject::connect(&pet, &PetState::willChange, [&] { events.push_back("will:" + std::to_string(pet.coins())); });
    QObject::connect(&pet, &PetState::coinsChanged, [&](qint64 v) {
        events.push_back("coins(" + std::to_string(v) + "):" + std::to_string(pet.coins()));
    });
    QObject::connect(&pet, &PetState::changed, [&] { events.push_back("changed:" + std::to_string(pet.coins())); });

    pet.setCoins(70);
    pet.setCoins(70);
    EXPECT_EQ(events, (std::vector<std::string>{"will:50", "coins(70):50", "changed:70", "will:70", "coins(70):70",
                                                "changed:70"}));
}

TEST(PetState, SpeciesAndLanguageHooks)
{
    AtlasRequests atlas;
    PetState pet({}, atlas.environment());
    QSignalSpy changed(&pet, &PetState::changed);
    pet.setSpecies(PetSpecies::puppetCat); // same species: still reloads and notifies once
    EXPECT_EQ(atlas.requested, std::vector<PetSpecies>{PetSpecies::puppetCat});
    EXPECT_EQ(changed.count(), 1);

    pet.setLanguage(AppLanguage::id);
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);
}

TEST(PetState, AdoptKeepsProgressAndLoadsTheAtlasTwice)
{
    AtlasRequests atlas;
    PetState pet({.level = 4, .coins = 300}, atlas.environment());
    pet.adopt(PetSpecies::puppetShadow, QStringLiteral("Noir"));
    EXPECT_EQ(pet.species(), PetSpecies::puppetShadow);
    EXPECT_EQ(pet.name(), QStringLiteral("Noir"));
    EXPECT_EQ(pet.level(), 4);
    EXPECT_EQ(pet.coins(), 300);
    EXPECT_EQ(pet.hunger(), 100);
    EXPECT_EQ(pet.happiness(), 100);
    EXPECT_EQ(pet.energy(), 100);
    EXPECT_TRUE(pet.hasCompletedOnboarding());
    EXPECT_EQ(atlas.requested, (std::vector<PetSpecies>{PetSpecies::puppetShadow, PetSpecies::puppetShadow}));
}

