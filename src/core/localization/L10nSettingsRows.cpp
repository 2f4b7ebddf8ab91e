/*
 * Returns the English or Indonesian labels declared in L10nSettingsRows.h, each choosing its text
 * through pick, which gives Indonesian only for AppLanguage::id.
 */
#include "core/localization/L10nSettingsRows.h"

#include "core/localization/L10nPick.h"

namespace L10n {

// The title keeps its trailing colon in both languages.
QString settingsNameTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Companion Name:"), QStringLiteral("Nama Peliharaan:"));
}

QString settingsNamePlaceholder(AppLanguage language)
{
    return pick(language, QStringLiteral("Name"), QStringLiteral("Nama"));
}

QString settingsNameSave(AppLanguage language)
{
    return pick(language, QStringLiteral("Save"), QStringLiteral("Simpan"));
}

QString settingsSoundTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Sound Effects & Chimes"), QStringLiteral("Efek Suara & Lonceng"));
}

QString settingsSoundSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Tactile audio cues for pet and alerts"),
                QStringLiteral("Suara responsif untuk elusan pet dan notifikasi"));
}

} // namespace L10n
