#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Raised when a stored document does not have the form a model requires; `what()` is the description.
class JsonDecodeError : public std::runtime_error
{
public:
    explicit JsonDecodeError(const QString& description) : std::runtime_error(description.toStdString()) {}
};

// Raised when a model holds a value JSON cannot carry (a non-finite number).
class JsonEncodeError : public std::runtime_error
{
public:
    explicit JsonEncodeError(const QString& description) : std::runtime_error(description.toStdString()) {}
};

// Strict typed reads from one JSON object. `require*` fail on a missing key, a null or a wrong type;
// `optional*` give nothing for a missing key or a null and fail on a wrong type.
class JsonObjectReader
{
public:
    explicit JsonObjectReader(const QJsonObject& object, QString context = {});

    QString requireString(const QString& key) const;
    double requireDouble(const QString& key) const;
    qint64 requireInt64(const QString& key) const;
    bool requireBool(const QString& key) const;
    QStringList requireStringArray(const QString& key) const;

    std::optional<QString> optionalString(const QString& key) const;
    std::optional<double> optionalDouble(const QString& key) const;
    std::optional<float> optionalFloat(const QString& key) const;
    std::optional<bool> optionalBool(const QString& key) const;
    std::optional<QJsonObject> optionalObject(const QString& key) const;

    // Lenient reads of one stored field: a null, a value of another type or a non-finite number gives
    // `fallback`; a number out of [low, high] is clamped (and an integer's fraction dropped). They never fail.
    QString stringOr(const QString& key, const QString& fallback) const;
    double numberIn(const QString& key, double low, double high, double fallback) const;
    qint64 integerIn(const QString& key, qint64 low, qint64 high, qint64 fallback) const;
    bool boolOr(const QString& key, bool fallback) const;
    // The array's strings (other elements dropped), or `fallback` when the value is not an array.
    QStringList stringsOr(const QString& key, const QStringList& fallback) const;
    // Fails when the key is absent.
    void requireKey(const QString& key) const;

    [[noreturn]] void fail(const QString& key, const QString& problem) const;

private:
    QJsonValue present(const QString& key) const;

    QJsonObject m_object;
    QString m_context;
};

// The document with every number literal a double cannot hold (1e400) and every NaN or Infinity word
// replaced by null, so that one such value costs only its own field. Strings are left as they are.
QByteArray withUnreadableNumbersAsNull(const QByteArray& json);

// A finite double, or a JsonEncodeError naming the field.
double encodableDouble(double value, const char* field);
// The float written as its shortest decimal (0.8f becomes 0.8, not 0.800000011920929).
double shortestDoubleOf(float value);
