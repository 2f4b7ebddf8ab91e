#include "AccessoryItem.h"
#include "FoodItem.h"
#include "JsonCoding.h"

using namespace Qt::StringLiterals;

namespace {

struct EnglishText
{
    const char16_t* id;
    const char16_t* name;
    const char16_t* description;
};

const EnglishText kFoodEnglish[] = {
    {u"apple", u"Fresh Apple", nullptr}, {u"fish", u"Tasty Fish", nullptr},   {u"meat", u"Roasted Meat", nullptr},
    {u"donut", u"Sweet Donut", nullptr}, {u"potion", u"Energy Elixir", nullptr},
};

const EnglishText kAccessoryEnglish[] = {
    {u"none", u"No Accessory", u"Natural look"},
    {u"wizard_hat", u"Wizard Hat", u"Mystic starry hat with magical sparks"},
    {u"crown", u"Golden Crown", u"Gleaming royal crown for true royalty"},
    {u"beret", u"Red Beret", u"Chic retro artist beret"},
    {u"sunglasses", u"Sunglasses", u"Sleek dark shades with effortless cool"},
    {u"ribbon", u"Pink Ribbon", u"Adorable pastel ribbon bow"},
    {u"chef_hat", u"Chef Hat", u"Ready to whip up delicious treats"},
    {u"flower", u"Sakura Blossom", u"Fragrant blooming spring petal"},
};

template <size_t N>
const EnglishText* englishFor(const EnglishText (&table)[N], const QString& id)
{
    for (const EnglishText& row : table) {
        if (id == QStringView(row.id))
            return &row;
    }
    return nullptr;
}

} // namespace

const std::vector<FoodItem>& FoodItem::catalog()
{
    static const std::vector<FoodItem> items{
        {u"apple"_s, u"Apel Segar"_s, u"\U0001F34E"_s, 15, 5, 5, 5},
        {u"fish"_s, u"Ikan Lezat"_s, u"\U0001F41F"_s, 25, 10, 5, 10},
        {u"meat"_s, u"Daging Panggang"_s, u"\U0001F356"_s, 40, 15, 10, 20},
        {u"donut"_s, u"Donat Manis"_s, u"\U0001F369"_s, 20, 25, -5, 15},
        {u"potion"_s, u"Elixir Energi"_s, u"\U0001F9EA"_s, 10, 10, 50, 30},
    };
    return items;
}

QString FoodItem::displayName(AppLanguage language) const
{
    if (language == AppLanguage::id)
        return name;
    const EnglishText* english = englishFor(kFoodEnglish, id);
    return english ? QString::fromUtf16(english->name) : name;
}

QJsonObject FoodItem::toJson() const
{
    return QJsonObject{
        {u"id"_s, id},
        {u"name"_s, name},
        {u"icon"_s, icon},
        {u"hungerBonus"_s, encodableDouble(hungerBonus, "hungerBonus")},
        {u"happinessBonus"_s, encodableDouble(happinessBonus, "happinessBonus")},
        {u"energyBonus"_s, encodableDouble(energyBonus, "energyBonus")},
        {u"cost"_s, cost},
    };
}

FoodItem FoodItem::fromJson(const QJsonObject& object)
{
    const JsonObjectReader in(object);
    return FoodItem{in.requireString(u"id"_s),           in.requireString(u"name"_s),
                    in.requireString(u"icon"_s),         in.requireDouble(u"hungerBonus"_s),
                    in.requireDouble(u"happinessBonus"_s), in.requireDouble(u"energyBonus"_s),
                    in.requireInt64(u"cost"_s)};
}

const AccessoryItem& AccessoryItem::none()
{
    return catalog().front();
}

const std::vector<AccessoryItem>& AccessoryItem::catalog()
{
    static const std::vector<AccessoryItem> items{
        {u"none"_s, u"Tanpa Aksesoris"_s, u"\u274C"_s, u"Tampil alami"_s, 0},
        {u"wizard_hat"_s, u"Topi Penyihir"_s, u"\U0001F9D9"_s, u"Topi bintang misterius bertuah sihir"_s, 50},
        {u"crown"_s, u"Mahkota Emas"_s, u"\U0001F451"_s, u"Mahkota raja/ratu berkilau"_s, 100},
        {u"beret"_s, u"Baret Merah"_s, u"\U0001F3A8"_s, u"Baret seniman kreatif bergaya retro"_s, 40},
        {u"sunglasses"_s, u"Kacamata Hitam"_s, u"\U0001F576\uFE0F"_s, u"Kacamata hitam paling keren"_s, 60},
        {u"ribbon"_s, u"Pita Merah Muda"_s, u"\U0001F380"_s, u"Pita manis menggemaskan"_s, 30},
        {u"chef_hat"_s, u"Topi Koki"_s, u"\U0001F468\u200D\U0001F373"_s, u"Siap memasak camilan sedap"_s, 50},
        {u"flower"_s, u"Bunga Sakura"_s, u"\U0001F338"_s, u"Kuntum bunga mekar yang harum"_s, 25},
    };
    return items;
}

QString AccessoryItem::displayName(AppLanguage language) const
{
    if (language == AppLanguage::id)
        return name;
    const EnglishText* english = englishFor(kAccessoryEnglish, id);
    return english ? QString::fromUtf16(english->name) : name;
}

QString AccessoryItem::displayDescription(AppLanguage language) const
{
    if (language == AppLanguage::id)
        return description;
    const EnglishText* english = englishFor(kAccessoryEnglish, id);
    return english ? QString::fromUtf16(english->description) : description;
}

QJsonObject AccessoryItem::toJson() const
{
    return QJsonObject{
        {u"id"_s, id}, {u"name"_s, name}, {u"icon"_s, icon}, {u"description"_s, description}, {u"cost"_s, cost},
    };
}

AccessoryItem AccessoryItem::fromJson(const QJsonObject& object)
{
    const JsonObjectReader in(object);
    return AccessoryItem{in.requireString(u"id"_s), in.requireString(u"name"_s), in.requireString(u"icon"_s),
                         in.requireString(u"description"_s), in.requireInt64(u"cost"_s)};
}
