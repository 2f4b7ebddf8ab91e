/*
 * Declares the two interface languages and their text mappers. kAllAppLanguages lists both in
 * declaration order, English first, for iteration.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

// The two interface languages; `id` is Bahasa Indonesia.
enum class AppLanguage
{
    en,
    id
};

inline constexpr std::array<AppLanguage, 2> kAllAppLanguages{AppLanguage::en, AppLanguage::id};

QString rawValue(AppLanguage language);
std::optional<AppLanguage> appLanguageFromRawValue(const QString& raw);
QString displayName(AppLanguage language);
QString shortLabel(AppLanguage language);
QString flag(AppLanguage language);
