/*
 * Tests PetState's care rules. Needs decay with elapsed seconds and are clamped to 0 through 100,
 * experience grants level the pet up with coin rewards and refilled needs, and feeding, stroking,
 * accessory purchases, threshold predicates, minigame rewards and rest each change the state. Each
 * state is built from a designated-initializer settings struct, so a case sets only the fields it
 * tests and the rest take their defaults. By the expected values, the defaults start hunger,
 * happiness and energy at 85, 85 and 90, with 50 coins and level 1.
 */
#include "core/models/PetState.h"

#include <gtest/gtest.h>

#include <limits>

TEST(CareRules, DecayOverAnHourOfTicks)
{
    PetState pet;
    // 360 ticks of 10 s make one hour. The sums build up floating-point error, hence EXPECT_NEAR.
    // Hunger loses one point per 150 s, so 85 - 3600/150 = 61.
    for (int i = 0; i < 360; ++i)
        pet.tickDecay(10);
    EXPECT_NEAR(pet.hunger(), 61, 1e-9);
    EXPECT_NEAR(pet.happiness(), 65.8, 1e-9);
    EXPECT_NEAR(pet.energy(), 78, 1e-9);

    PetState exact;
    // A single 150 s tick removes exactly one point of hunger, so exact comparison holds: 85 - 1 =
    // 84.
    exact.tickDecay(150);
    EXPECT_DOUBLE_EQ(exact.hunger(), 84);
    EXPECT_DOUBLE_EQ(exact.happiness(), 84.2);
    EXPECT_DOUBLE_EQ(exact.energy(), 89.5);
}

TEST(CareRules, PoutingStartsAfterAboutTwoHoursFortyThreeAndNeedsNeverGoNegative)
{
    PetState pet;
    int ticks = 0;
    // Counts 10 s ticks until the pet pouts; the comma operator runs both steps in the loop body.
    while (!pet.isPouting())
        pet.tickDecay(10), ++ticks;
    // Hunger falls below 20 after (85 - 20) * 150 s = 9750 s.
    EXPECT_NEAR(ticks, 976, 1); // about 2 h 43 min
    // Another 100000 s drains every need, and each must stop at exactly 0 rather than going
    // negative.
    for (int i = 0; i < 10000; ++i)
        pet.tickDecay(10);
    EXPECT_EQ(pet.hunger(), 0);
    EXPECT_EQ(pet.happiness(), 0);
    EXPECT_EQ(pet.energy(), 0);
}

TEST(CareRules, ExperienceLevelsUp)
{
    const struct
    {
        double grant;
        qint64 level;
        double experience;
        qint64 coins;
    } cases[] = {
        {99, 1, 99, 50},
        {100, 2, 0, 75},
        {250, 2, 150, 75},
        {300, 3, 0, 100}, // 200 left at level 2 is not below its 200, so it levels again
    };
    // The level cost is level times 100. A 100 grant fills level 1 with 0 left over, a 250 grant
    // leaves 150 toward level 2's 200, and each level gained adds 25 coins to the starting 50.
    for (const auto& c : cases) {
        // The needs start away from 100 so that the refill on a level-up shows.
        PetState pet({.hunger = 90, .happiness = 10, .energy = 5});
        pet.addExperience(c.grant);
        EXPECT_EQ(pet.level(), c.level) << c.grant;
        EXPECT_DOUBLE_EQ(pet.experience(), c.experience) << c.grant;
        EXPECT_EQ(pet.coins(), c.coins) << c.grant;
        // Only cases that levelled up expect all three needs refilled to 100.
        if (c.level > 1) {
            EXPECT_EQ(pet.hunger(), 100);
            EXPECT_EQ(pet.happiness(), 100);
            EXPECT_EQ(pet.energy(), 100);
        }
    }
}

TEST(CareRules, FocusMinutesPayThenTireAfterTheLevelUp)
{
    PetState pet({.energy = 40});
    // 25 minutes pay 50 coins and exactly 100 experience, and the level-up adds 25 coins and
    // refills energy to 100. Energy ending at 92.5 shows that the 7.5 focus cost is taken after
    // the refill.
    pet.addFocusMinutes(25);
    EXPECT_EQ(pet.totalFocusMinutes(), 25);
    EXPECT_EQ(pet.coins(), 50 + 50 + 25);
    EXPECT_EQ(pet.level(), 2);
    EXPECT_EQ(pet.experience(), 0);
    EXPECT_DOUBLE_EQ(pet.energy(), 92.5);
}

TEST(CareRules, FeedingFromTheCatalogue)
{
    // Index 3 is the donut, whose energy bonus is -5 according to the catalogue test.
    const FoodItem& donut = FoodItem::catalog()[3];
    // The coins equal the cost exactly, so the purchase succeeds and leaves 0. Energy 3 minus 5 is
    // clamped to 0, and happiness is capped at 100.
    PetState exact({.hunger = 50, .happiness = 90, .energy = 3, .coins = donut.cost});
    EXPECT_TRUE(exact.feed(donut));
    EXPECT_EQ(exact.coins(), 0);
    EXPECT_EQ(exact.hunger(), 70);
    EXPECT_EQ(exact.happiness(), 100);
    EXPECT_EQ(exact.energy(), 0); // lowered, but not below 0
    EXPECT_EQ(exact.experience(), 15);

    // One coin short: feed returns false and changes no coins, hunger or experience.
    PetState poor({.hunger = 50, .coins = donut.cost - 1});
    EXPECT_FALSE(poor.feed(donut));
    EXPECT_EQ(poor.coins(), donut.cost - 1);
    EXPECT_EQ(poor.hunger(), 50);
    EXPECT_EQ(poor.experience(), 0);
}

TEST(CareRules, FreeFeedingAndStroking)
{
    PetState pet({.hunger = 95, .happiness = 96, .energy = 40, .coins = 7});
    // Free feeding spends no coins and leaves energy alone. Hunger and happiness rise but stop at
    // 100, and this call grants 10 experience.
    pet.feed(10.0);
    EXPECT_EQ(pet.hunger(), 100);
    EXPECT_EQ(pet.happiness(), 100);
    EXPECT_EQ(pet.energy(), 40);
    EXPECT_EQ(pet.coins(), 7);
    EXPECT_EQ(pet.experience(), 10);

    PetState stroked({.happiness = 96});
    // Stroking raises happiness, capped at 100, and grants 5 experience.
    stroked.pet();
    EXPECT_EQ(stroked.happiness(), 100);
    EXPECT_EQ(stroked.experience(), 5);
}

TEST(CareRules, BuyingAccessories)
{
    const AccessoryItem& crown = AccessoryItem::catalog()[2];
    PetState pet({.coins = 150});
    // The crown costs 100, so 150 coins become 50. Buying appends the id after "none" and equips
    // it.
    EXPECT_TRUE(pet.buyAccessory(crown));
    EXPECT_EQ(pet.coins(), 50);
    EXPECT_EQ(pet.unlockedAccessoryIds(), (QStringList{"none", "crown"}));
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("crown"));

    pet.unequipAccessory();
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("none"));
    pet.setCoins(0);
    // An accessory already owned is equipped again at no cost, even with 0 coins, and its id is
    // not added twice.
    EXPECT_TRUE(pet.buyAccessory(crown)); // owned: only worn again, free
    EXPECT_EQ(pet.coins(), 0);
    EXPECT_EQ(pet.unlockedAccessoryIds().count(QStringLiteral("crown")), 1);

    // A purchase that fails leaves the current accessory equipped.
    EXPECT_FALSE(pet.buyAccessory(AccessoryItem::catalog()[1]));
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("crown"));
}

TEST(CareRules, ThresholdsAreStrict)
{
    // Needs exactly at 20 do not make the pet pout.
    EXPECT_FALSE(PetState({.hunger = 20, .happiness = 20}).isPouting());
    // Hunger below 20 on its own is enough to make the pet pout.
    EXPECT_TRUE(PetState({.hunger = 19.99, .happiness = 50}).isPouting());
    // Exhaustion needs energy strictly below 15.
    EXPECT_FALSE(PetState({.energy = 15}).isExhausted());
    EXPECT_TRUE(PetState({.energy = 14.9}).isExhausted());
    EXPECT_EQ(PetState({.level = 6}).stage(), EvolutionStage::child);
    // Level 3 needs 300 experience, matching level times 100.
    EXPECT_EQ(PetState({.level = 3}).maxExperience(), 300);
}

TEST(CareRules, MinigameRewardAndRest)
{
    PetState pet({.happiness = 50, .energy = 90, .coins = 0});
    // The second argument is added to coins; the happiness and experience gains are checked as
    // fixed values.
    pet.rewardMinigame(20, 12);
    EXPECT_EQ(pet.coins(), 12);
    EXPECT_EQ(pet.happiness(), 80);
    EXPECT_EQ(pet.experience(), 60);
    // Resting 600 s raises energy from 90 but stops at 100.
    pet.restTick(600);
    EXPECT_EQ(pet.energy(), 100);

    PetState adopted({.hasCompletedOnboarding = true});
    // Resetting for a new adoption clears the onboarding flag.
    adopted.resetForNewAdoption();
    EXPECT_FALSE(adopted.hasCompletedOnboarding());
}

TEST(CareRules, AnAmountTooLargeToLevelThroughDoesNotHang)
{
    // Only hand-edited stored values get here; the grant must still return.
    PetState pet({.experience = 1e300});
    // Experience of 1e300 plus 5 cannot be worked through level by level. The call must still
    // return and leave the level at 1, and an infinite grant is held to the same rule.
    pet.pet();
    EXPECT_EQ(pet.level(), 1);
    PetState endless;
    endless.addExperience(std::numeric_limits<double>::infinity());
    EXPECT_EQ(endless.level(), 1);
}
