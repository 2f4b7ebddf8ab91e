#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// A snack from the fixed catalogue. The catalogue's names in both languages are in localization, looked up by
// id, and its records leave `name` empty; `name` is the text a record made elsewhere shows in both languages.
struct FoodItem
{
    QString id;
    QString name;
    QString icon;
    double hungerBonus = 0;
    double happinessBonus = 0;
    double energyBonus = 0;
    qint64 cost = 0;

    static const std::vector<FoodItem>& catalog();

    bool operator==(const FoodItem&) const = default;

    QJsonObject toJson() const;
    static FoodItem fromJson(const QJsonObject& object);
};
