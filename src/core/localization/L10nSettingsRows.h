#pragma once

#include "core/localization/AppLanguage.h"

#include <QString>

// Texts of the HUD's Settings page that no other place shows: the name row and four switch rows.
namespace L10n {

QString settingsNameTitle(AppLanguage language);
QString settingsNamePlaceholder(AppLanguage language);
QString settingsNameSave(AppLanguage language);
QString settingsLaunchAtLoginTitle(AppLanguage language);
QString settingsLaunchAtLoginSubtitle(AppLanguage language);
QString settingsSoundTitle(AppLanguage language);
QString settingsSoundSubtitle(AppLanguage language);
QString settingsShortcutsTitle(AppLanguage language);
QString settingsShortcutsSubtitle(AppLanguage language);
QString settingsMusicTitle(AppLanguage language);
QString settingsMusicSubtitle(AppLanguage language);

} // namespace L10n
