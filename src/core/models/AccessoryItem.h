#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// A wearable from the fixed catalogue; "none" stands for wearing nothing.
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
