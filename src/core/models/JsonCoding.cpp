/*
 * Implements strict and lenient reads of typed values from one JSON object, plus helpers used when
 * encoding and decoding. Strict reads go through present and fail, which throw JsonDecodeError
 * with a dotted key path. Optional reads give nothing for an absent or null key and otherwise use
 * the strict read. Lenient reads give a fallback or clamp instead of throwing.
 * withUnreadableNumbersAsNull rewrites raw text before it is parsed, while encodableDouble and
 * shortestDoubleOf prepare doubles for writing.
 */
#include "JsonCoding.h"

#include <QJsonValue>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// Phrases a value's type for error messages; an absent value (Undefined) reads as "nothing".
QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace

JsonObjectReader::JsonObjectReader(const QJsonObject& object, QString context)
    : m_object(object), m_context(std::move(context))
{
}

void JsonObjectReader::fail(const QString& key, const QString& problem) const
{
    // With context "dailyStats" and key "date" the path is "dailyStats.date"; with no context it
    // is just the key.
    const QString path = m_context.isEmpty() ? key : m_context + u'.' + key;
    throw JsonDecodeError(QStringLiteral("value for key \"%1\" %2").arg(path, problem));
}

QJsonValue JsonObjectReader::present(const QString& key) const
{
    // Shared first step of every require* read: an absent key and an explicit null both throw, so
    // type checks after it never see either.
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined())
        fail(key, QStringLiteral("is missing"));
    if (value.isNull())
        fail(key, QStringLiteral("is null"));
    return value;
}

QString JsonObjectReader::requireString(const QString& key) const
{
    const QJsonValue value = present(key);
    if (!value.isString())
        fail(key, QStringLiteral("is %1, expected a string").arg(typeName(value)));
    return value.toString();
}

double JsonObjectReader::requireDouble(const QString& key) const
{
    const QJsonValue value = present(key);
    if (!value.isDouble())
        fail(key, QStringLiteral("is %1, expected a number").arg(typeName(value)));
    return value.toDouble();
}

qint64 JsonObjectReader::requireInt64(const QString& key) const
{
    const QJsonValue value = present(key);
    if (!value.isDouble())
        fail(key, QStringLiteral("is %1, expected an integer").arg(typeName(value)));
    // The parser keeps integer literals that fit as 64-bit integers; anything else arrives as a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    // 2^63 is exactly representable, so the lower bound may equal it, while the upper one must
    // exclude it: 1e3 gives 1000, 2.5 fails as fractional, and 1e19 fails as too large.
    if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        fail(key, QStringLiteral("is the number %1, which does not fit a 64-bit integer").arg(d));
    return qint64(d);
}

bool JsonObjectReader::requireBool(const QString& key) const
{
    const QJsonValue value = present(key);
    if (!value.isBool())
        fail(key, QStringLiteral("is %1, expected a boolean").arg(typeName(value)));
    return value.toBool();
}

QStringList JsonObjectReader::requireStringArray(const QString& key) const
{
    const QJsonValue value = present(key);
    if (!value.isArray())
        fail(key, QStringLiteral("is %1, expected an array of strings").arg(typeName(value)));
    QStringList result;
    const QJsonArray array = value.toArray();
    result.reserve(array.size());
    // The first non-string element throws, naming the array's key rather than the element's
    // position.
    for (const QJsonValue& element : array) {
        if (!element.isString())
            fail(key, QStringLiteral("holds %1, expected only strings").arg(typeName(element)));
        result.append(element.toString());
    }
    return result;
}

std::optional<QString> JsonObjectReader::optionalString(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    // Only here are absent and null accepted; any other value must pass the strict read, so a
    // number under a string key still throws.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return requireString(key);
}

std::optional<double> JsonObjectReader::optionalDouble(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return requireDouble(key);
}

std::optional<float> JsonObjectReader::optionalFloat(const QString& key) const
{
    const std::optional<double> d = optionalDouble(key);
    if (!d)
        return std::nullopt;
    // Values within range only lose precision: 1e39 fails, while 1e-50 becomes 0.
    if (std::fabs(*d) > double(FLT_MAX))
        fail(key, QStringLiteral("is the number %1, which does not fit a 32-bit float").arg(*d));
    return float(*d);
}

std::optional<bool> JsonObjectReader::optionalBool(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return requireBool(key);
}

std::optional<QJsonObject> JsonObjectReader::optionalObject(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        fail(key, QStringLiteral("is %1, expected an object").arg(typeName(value)));
    return value.toObject();
}

QString JsonObjectReader::stringOr(const QString& key, const QString& fallback) const
{
    const QJsonValue value = m_object.value(key);
    return value.isString() ? value.toString() : fallback;
}

double JsonObjectReader::numberIn(const QString& key, double low, double high, double fallback) const
{
    const QJsonValue value = m_object.value(key);
    // A non-number or a non-finite number gives the fallback; for [0, 100], 150 gives 100 and
    // "abc" gives the fallback.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return fallback;
    return std::clamp(value.toDouble(), low, high);
}

qint64 JsonObjectReader::integerIn(const QString& key, qint64 low, qint64 high, qint64 fallback) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isDouble())
        return fallback;
    // The parser keeps integer literals that fit as 64-bit integers; anything else arrives as a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return std::clamp(variant.toLongLong(), low, high);
    // The fraction is dropped before the range test: 2.7 gives 2, -3.9 gives -3, and 1e30 with
    // high at the 64-bit maximum gives high.
    const double d = std::trunc(value.toDouble());
    if (!std::isfinite(d))
        return fallback;
    // Comparing as doubles avoids converting an out-of-range double to qint64; double(high) of the
    // maximum rounds up to 2^63, so any d reaching it returns high.
    if (d <= double(low))
        return low;
    if (d >= double(high))
        return high;
    return qint64(d);
}

bool JsonObjectReader::boolOr(const QString& key, bool fallback) const
{
    const QJsonValue value = m_object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QStringList JsonObjectReader::stringsOr(const QString& key, const QStringList& fallback) const
{
    const QJsonValue value = m_object.value(key);
    // An empty array gives an empty list, not the fallback, and ["a", 1, "b"] gives ["a", "b"].
    if (!value.isArray())
        return fallback;
    QStringList result;
    for (const QJsonValue& element : value.toArray()) {
        if (element.isString())
            result.append(element.toString());
    }
    return result;
}

void JsonObjectReader::requireKey(const QString& key) const
{
    // Unlike present, a null counts as there, so a null value passes and is left to the lenient
    // read that follows.
    if (m_object.value(key).isUndefined())
        fail(key, QStringLiteral("is missing"));
}

QByteArray withUnreadableNumbersAsNull(const QByteArray& json)
{
    QByteArray out;
    out.reserve(json.size());
    // Letters are token characters too, so true, false and null form tokens; strtod reads them as
    // 0, and they are kept.
    const auto isTokenChar = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
               c == '.';
    };
    qsizetype i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (c == '"') {
            // Copies the string whole, escapes included.
            qsizetype end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, json.size());
            out.append(json.constData() + i, end - i);
            i = end;
            continue;
        }
        // Punctuation and whitespace outside strings are copied one byte at a time.
        if (!isTokenChar(c)) {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < json.size() && isTokenChar(json[end]))
            ++end;
        const QByteArray token = json.mid(i, end - i);
        // strtod reads the number words too; the C locale keeps '.' the decimal point whatever the user's.
        static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // strtod_l parses the longest numeric prefix: 1e400 overflows to infinity and NaN,
        // Infinity and -Infinity give non-finite values, so each becomes null; 12 or 1.5 pass
        // through unchanged.
        const bool unreadable = !std::isfinite(::strtod_l(token.constData(), nullptr, cLocale));
        out.append(unreadable ? QByteArray("null") : token);
        i = end;
    }
    return out;
}

double encodableDouble(double value, const char* field)
{
    // NaN and the infinities have no JSON form, so they throw rather than being written.
    if (!std::isfinite(value))
        throw JsonEncodeError(QStringLiteral("unable to encode the non-finite number %1 of \"%2\" in JSON")
                                  .arg(value)
                                  .arg(QLatin1String(field)));
    return value;
}

double shortestDoubleOf(float value)
{
    char buffer[64];
    // to_chars without a precision gives the shortest text that reads back as the same float;
    // parsing that text as a double keeps its decimal digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    double d = value;
    // If parsing fails, d keeps the float's plain widening from the line above.
    std::from_chars(buffer, result.ptr, d);
    return d;
}
