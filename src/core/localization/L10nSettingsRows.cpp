#include "core/localization/L10nSettingsRows.h"

#include "core/localization/L10nPick.h"

namespace L10n {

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

QString settingsLaunchAtLoginTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Launch at Login"), QStringLiteral("Buka Otomatis saat Login"));
}

QString settingsLaunchAtLoginSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Start Nookling automatically when you log in"),
                QStringLiteral("Mulai Nookling otomatis saat login"));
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

QString settingsShortcutsTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Global Shortcuts (Alt+D, Alt+H, Alt+P)"),
                QStringLiteral("Pintasan Global (Alt+D, Alt+H, Alt+P)"));
}

QString settingsShortcutsSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Alt+D Summon to cursor • Alt+H Toggle HUD • Alt+P Focus"),
                QStringLiteral("Alt+D Panggil ke kursor • Alt+H Buka HUD • Alt+P Fokus"));
}

QString settingsMusicTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Music Reaction (Dance to Beats)"),
                QStringLiteral("Reaksi Musik (Goyang Irama)"));
}

QString settingsMusicSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Pet grooves & emits notes when Spotify or another music player plays"),
                QStringLiteral("Pet bergoyang & memunculkan nada saat Spotify atau pemutar musik lain bermain"));
}

} // namespace L10n
