/*
 * Defines the fixed food and accessory catalogues and their JSON encoding. Each catalogue is a
 * function-local static, built once and returned by reference, with names (and accessory
 * descriptions) left empty. Encoding writes the same keys that decoding reads back through
 * JsonObjectReader, so a toJson result can be passed to fromJson.
 */
#include "AccessoryItem.h"
#include "FoodItem.h"
#include "JsonCoding.h"

using namespace Qt::StringLiterals;

const std::vector<FoodItem>& FoodItem::catalog()
{
    // Positional, in the same order as fromJson below: id, empty name, icon, then the hunger,
    // happiness and energy bonuses, then cost. For example, the donut's -5 lowers energy and it
    // costs 15.
    static const std::vector<FoodItem> items{
        {u"apple"_s, {}, u"\U0001F34E"_s, 15, 5, 5, 5},     {u"fish"_s, {}, u"\U0001F41F"_s, 25, 10, 5, 10},
        {u"meat"_s, {}, u"\U0001F356"_s, 40, 15, 10, 20},   {u"donut"_s, {}, u"\U0001F369"_s, 20, 25, -5, 15},
        {u"potion"_s, {}, u"\U0001F9EA"_s, 10, 10, 50, 30},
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
    // Relies on the "none" entry staying first in the accessory catalogue.
    return catalog().front();
}

const std::vector<AccessoryItem>& AccessoryItem::catalog()
{
    // Each entry holds id, empty name, icon, empty description and cost; "none" costs 0.
    static const std::vector<AccessoryItem> items{
        {u"none"_s, {}, u"\u274C"_s, {}, 0},
        {u"wizard_hat"_s, {}, u"\U0001F9D9"_s, {}, 50},
        {u"crown"_s, {}, u"\U0001F451"_s, {}, 100},
        {u"beret"_s, {}, u"\U0001F3A8"_s, {}, 40},
        {u"sunglasses"_s, {}, u"\U0001F576\uFE0F"_s, {}, 60},
        {u"ribbon"_s, {}, u"\U0001F380"_s, {}, 30},
        {u"chef_hat"_s, {}, u"\U0001F468\u200D\U0001F373"_s, {}, 50},
        {u"flower"_s, {}, u"\U0001F338"_s, {}, 25},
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
    // Unlike DailyStats, every field here is read with a require call and has no fallback.
    return AccessoryItem{in.requireString(u"id"_s), in.requireString(u"name"_s), in.requireString(u"icon"_s),
                         in.requireString(u"description"_s), in.requireInt64(u"cost"_s)};
}
