#pragma once

#include "core/models/AppLanguage.h"

#include <QString>

// Texts of the HUD's Settings page that no other place shows: the name row and the sound switch row.
namespace L10n {

QString settingsNameTitle(AppLanguage language);
QString settingsNamePlaceholder(AppLanguage language);
QString settingsNameSave(AppLanguage language);
QString settingsSoundTitle(AppLanguage language);
QString settingsSoundSubtitle(AppLanguage language);

} // namespace L10n
