/*
 * Maps each interface language to its stored raw value, display name, short label and flag text.
 * Every mapper except the parser treats any value other than id as English.
 */
#include "AppLanguage.h"

QString rawValue(AppLanguage language)
{
    return language == AppLanguage::id ? QStringLiteral("id") : QStringLiteral("en");
}

// An exact, case-sensitive match; any other text, including empty, gives nullopt.
std::optional<AppLanguage> appLanguageFromRawValue(const QString& raw)
{
    if (raw == u"en")
        return AppLanguage::en;
    if (raw == u"id")
        return AppLanguage::id;
    return std::nullopt;
}

QString displayName(AppLanguage language)
{
    return language == AppLanguage::id ? QStringLiteral("Bahasa Indonesia") : QStringLiteral("English");
}

QString shortLabel(AppLanguage language)
{
    return language == AppLanguage::id ? QStringLiteral("ID") : QStringLiteral("EN");
}

QString flag(AppLanguage language)
{
    return language == AppLanguage::id ? QStringLiteral("\U0001F1EE\U0001F1E9") : QStringLiteral("\U0001F1EC\U0001F1E7");
}
