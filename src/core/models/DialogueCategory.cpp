/*
 * Maps each prompt category to its raw text, a default badge symbol and a hash, and writes and
 * reads it as a JSON string. Parsing is a linear search over kAllDialogueCategories that compares
 * raw values. A new category therefore needs a case in each switch and an entry in that array to
 * round-trip. JSON decoding rejects non-strings and unknown names with JsonDecodeError, and the
 * message quotes the offending text.
 */
#include "DialogueCategory.h"

#include <QHashFunctions>

#include "core/models/JsonCoding.h"

QString rawValue(DialogueCategory category)
{
    // There is no default label, so an enumerator with no case can be flagged at build time.
    switch (category) {
    case DialogueCategory::standUp:
        return QStringLiteral("standUp");
    case DialogueCategory::eyeRest:
        return QStringLiteral("eyeRest");
    case DialogueCategory::posture:
        return QStringLiteral("posture");
    case DialogueCategory::wristRelief:
        return QStringLiteral("wristRelief");
    case DialogueCategory::hydration:
        return QStringLiteral("hydration");
    case DialogueCategory::pomodoroFocus:
        return QStringLiteral("pomodoroFocus");
    case DialogueCategory::petNeed:
        return QStringLiteral("petNeed");
    case DialogueCategory::dailyRitual:
        return QStringLiteral("dailyRitual");
    case DialogueCategory::calendarEvent:
        return QStringLiteral("calendarEvent");
    case DialogueCategory::reminderTask:
        return QStringLiteral("reminderTask");
    }
    // Reached only for a value outside the enumerators, such as a cast integer; it falls back to
    // standUp.
    return QStringLiteral("standUp");
}

std::optional<DialogueCategory> dialogueCategoryFromRawValue(const QString& raw)
{
    // Takes at most ten comparisons, and the first match wins.
    for (DialogueCategory category : kAllDialogueCategories) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

QString defaultIcon(DialogueCategory category)
{
    switch (category) {
    case DialogueCategory::standUp:
        return QStringLiteral("figure.stand");
    case DialogueCategory::eyeRest:
        return QStringLiteral("eye.fill");
    case DialogueCategory::posture:
        return QStringLiteral("figure.walk");
    case DialogueCategory::wristRelief:
        return QStringLiteral("hand.raised.fill");
    case DialogueCategory::hydration:
        return QStringLiteral("drop.fill");
    case DialogueCategory::pomodoroFocus:
        return QStringLiteral("timer");
    case DialogueCategory::petNeed:
        return QStringLiteral("heart.fill");
    case DialogueCategory::dailyRitual:
        return QStringLiteral("sun.max.fill");
    case DialogueCategory::calendarEvent:
        return QStringLiteral("calendar.badge.clock");
    case DialogueCategory::reminderTask:
        return QStringLiteral("checklist");
    }
    // Uses the same standUp fallback as rawValue for out-of-range values.
    return QStringLiteral("figure.stand");
}

size_t qHash(DialogueCategory category, size_t seed) noexcept
{
    // Hashing the raw text keeps the hash in step with raw-value comparison, at the cost of
    // building a string on each call.
    return qHash(rawValue(category), seed);
}

QJsonValue toJson(DialogueCategory category)
{
    return rawValue(category);
}

DialogueCategory dialogueCategoryFromJson(const QJsonValue& value)
{
    // Checked first, so a number or null reports a wrong type rather than an unknown value.
    if (!value.isString())
        throw JsonDecodeError(QStringLiteral("DialogueCategory: expected a string"));
    if (const auto category = dialogueCategoryFromRawValue(value.toString()))
        return *category;
    throw JsonDecodeError(QStringLiteral("DialogueCategory: unknown value \"%1\"").arg(value.toString()));
}
