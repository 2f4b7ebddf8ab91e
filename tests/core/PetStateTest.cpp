/*
 * Tests PetState in memory: its fresh defaults, the order of its change signals, and the two
 * environment hooks that act outside the object. AtlasRequests builds that environment. It records
 * each species the state asks to load and forwards each language change to the shared
 * LocalizationManager, so a test can observe both effects. That manager is a single process-wide
 * object, so tests set its language explicitly before relying on it.
 */
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Records the species atlas requests a species change makes; tells the shared language holder.
struct AtlasRequests
{
    // The atlas hook captures this, so an AtlasRequests must outlive every PetState built from its
    // environment.
    PetStateEnvironment environment(const Clock* clock = nullptr)
    {
        return {.clock = clock,
                .applyLanguage = [](AppLanguage l) { LocalizationManager::shared().setCurrentLanguage(l); },
                .loadSpeciesAtlas = [this](PetSpecies s) { requested.push_back(s); }};
    }
    std::vector<PetSpecies> requested;
};

} // namespace

TEST(PetState, FreshPetDefaults)
{
    FakeClock clock;
    // Set to Indonesian first, so the check below shows that construction applied the pet's
    // English default through the hook.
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

TEST(PetState, AssignmentStoresThenAnnouncesEvenForEqualValues)
{
    PetState pet;
    std::vector<std::string> events;
    // The handler reads the getter as well as the argument, to see whether the value is stored
    // before the signal fires.
    QObject::connect(&pet, &PetState::coinsChanged, [&](qint64 v) {
        events.push_back("coins(" + std::to_string(v) + "):" + std::to_string(pet.coins()));
    });
    QObject::connect(&pet, &PetState::changed, [&] { events.push_back("changed:" + std::to_string(pet.coins())); });

    pet.setCoins(70);
    // Setting the same 70 again still produces both signals, so setters do not skip equal values.
    pet.setCoins(70);
    pet.setCoins(90);
    // The getter already reads the announced value inside the field's signal; changed() comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"coins(70):70", "changed:70", "coins(70):70", "changed:70",
                                                "coins(90):90", "changed:90"}));
}

TEST(PetState, SpeciesAndLanguageHooks)
{
    AtlasRequests atlas;
    PetState pet({}, atlas.environment());
    // Counts only the generic changed signal, once per assignment.
    QSignalSpy changed(&pet, &PetState::changed);
    pet.setSpecies(PetSpecies::puppetCat); // same species: still reloads and notifies once
    EXPECT_EQ(atlas.requested, std::vector<PetSpecies>{PetSpecies::puppetCat});
    EXPECT_EQ(changed.count(), 1);

    // The hook has run by the time the field announces: the interface language is already the new one.
    std::vector<AppLanguage> seenByLanguageHandler;
    // The handler reads the shared manager rather than the pet, to see the hook's effect.
    QObject::connect(&pet, &PetState::languageChanged, [&] {
        seenByLanguageHandler.push_back(LocalizationManager::shared().currentLanguage());
    });
    pet.setLanguage(AppLanguage::id);
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);
    EXPECT_EQ(seenByLanguageHandler, std::vector<AppLanguage>{AppLanguage::id});
    // Restores English, because the shared manager's language carries over into later tests.
    pet.setLanguage(AppLanguage::en);
}

TEST(PetState, AdoptKeepsProgressAndLoadsTheAtlasTwice)
{
    AtlasRequests atlas;
    PetState pet({.level = 4, .coins = 300}, atlas.environment());
    // adopt replaces species and name, keeps level and coins, refills hunger, happiness and energy
    // to 100 and marks onboarding done; the test pins that it requests the new species' atlas
    // exactly twice.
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

