/*
 * Checks the fixed food and accessory catalogues: their sizes, id order, selected prices and
 * fields, and the names and descriptions L10n gives for them. Records whose ids L10n does not know
 * fall back to their own stored texts, and a food item survives a round trip through JSON
 * unchanged.
 */
#include "core/localization/L10n.h"
#include "core/models/AccessoryItem.h"
#include "core/models/FoodItem.h"

#include <gtest/gtest.h>

TEST(FoodCatalog, OrderPricesAndTexts)
{
    const auto& foods = FoodItem::catalog();
    // ASSERT stops the test before the fixed indices below could read past the end.
    ASSERT_EQ(foods.size(), 5u);
    QStringList ids;
    for (const FoodItem& f : foods)
        ids << f.id;
    EXPECT_EQ(ids, (QStringList{"apple", "fish", "meat", "donut", "potion"}));
    // The donut is the one food that lowers energy, by 5.
    EXPECT_EQ(foods[3].energyBonus, -5);
    EXPECT_EQ(L10n::displayName(foods[4], AppLanguage::en), QStringLiteral("Energy Elixir"));
    EXPECT_EQ(L10n::displayName(foods[4], AppLanguage::id), QStringLiteral("Elixir Energi"));

    // An id unknown to localization makes displayName fall back to the record's own name, even for
    // English.
    const FoodItem stranger{"cake", "Kue", "x", 1, 1, 1, 1};
    EXPECT_EQ(L10n::displayName(stranger, AppLanguage::en), QStringLiteral("Kue"));
    // A round trip through toJson and fromJson yields an equal item.
    EXPECT_EQ(FoodItem::fromJson(foods[0].toJson()), foods[0]);
}

TEST(AccessoryCatalog, OrderPricesAndTexts)
{
    const auto& items = AccessoryItem::catalog();
    ASSERT_EQ(items.size(), 8u);
    // The catalogue begins with the free "none" entry.
    EXPECT_EQ(items.front(), AccessoryItem::none());
    EXPECT_EQ(AccessoryItem::none().cost, 0);
    EXPECT_EQ(L10n::displayDescription(AccessoryItem::none(), AppLanguage::en), QStringLiteral("Natural look"));
    // Icons are compared as exact UTF-8 byte sequences, so the icon text must match byte for byte.
    EXPECT_EQ(items[6].icon, QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x8D\xB3"));
    EXPECT_EQ(items[4].icon, QString::fromUtf8("\xF0\x9F\x95\xB6\xEF\xB8\x8F"));
    EXPECT_EQ(L10n::displayName(items[2], AppLanguage::en), QStringLiteral("Golden Crown"));

    // An unknown id falls back to the record's own texts for both the name and the description.
    const AccessoryItem stranger{"cape", "Jubah", "x", "Jubah panjang", 9};
    EXPECT_EQ(L10n::displayName(stranger, AppLanguage::en), QStringLiteral("Jubah"));
    EXPECT_EQ(L10n::displayDescription(stranger, AppLanguage::en), QStringLiteral("Jubah panjang"));
}
