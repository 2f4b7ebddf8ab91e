#include "AccessoryItem.h"
#include "FoodItem.h"
#include "JsonCoding.h"

using namespace Qt::StringLiterals;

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
