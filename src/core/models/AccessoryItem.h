#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// A wearable from the fixed catalogue; "none" stands for wearing nothing. The catalogue's names and
// descriptions in both languages are in localization, looked up by id, and its records leave `name` and
// `description` empty; they are the texts a record made elsewhere shows in both languages.
struct AccessoryItem
{
    QString id;
    QString name;
    QString icon;
    QString description;
    qint64 cost = 0;

    static const AccessoryItem& none();
    static const std::vector<AccessoryItem>& catalog();

    bool operator==(const AccessoryItem&) const = default;

    QJsonObject toJson() const;
    static AccessoryItem fromJson(const QJsonObject& object);
};
