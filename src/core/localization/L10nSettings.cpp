/*
 * Supplies the labels of the settings toggles and of the HUD's calendar section in English or
 * Indonesian through pick. Each function is independent and stateless. The only links are
 * summonToCursor, which returns menuSummon's label, and the last four functions, which take no
 * language and return fixed English text.
 */
#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"

namespace L10n {

QString languageSettingTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Language"), QStringLiteral("Bahasa Aplikasi"));
}

QString ghostModeTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Click-Through Ghost Mode"), QStringLiteral("Mode Tembus Klik (Ghost Mode)"));
}

QString ghostModeSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Allow mouse clicks to pass through pet directly to windows underneath."),
                QStringLiteral("Klik mouse menembus pet ke aplikasi di belakangnya."));
}

QString adoptNewPetMenu(AppLanguage language)
{
    return pick(language, QStringLiteral("Adopt New Pet..."), QStringLiteral("Adopsi Pet Baru..."));
}

QString hudCalendarSettingsTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Calendar & Meeting Alerts"), QStringLiteral("Pengingat Kalender & Meeting"));
}

QString hudCalendarSettingsSubtitle(AppLanguage language)
{
    // The 10m and 2m alert timings are written into the text itself, in both languages.
    return pick(language, QStringLiteral("Proactive 10m & 2m meeting alerts with 1-click video join"),
                QStringLiteral("Peringatan meeting 10m & 2m dengan 1-klik gabung video"));
}

QString launchAtLoginTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Launch at Login"), QStringLiteral("Buka Otomatis saat Login"));
}

QString launchAtLoginSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Start Nookling automatically when you log in"),
                QStringLiteral("Mulai Nookling otomatis saat login"));
}

QString globalShortcutsTitle(AppLanguage language)
{
    // The key combinations are spelled out in both languages here and again in
    // globalShortcutsSubtitle, so these strings carry no link to the actual bindings.
    return pick(language, QStringLiteral("Global Shortcuts (Alt+D, Alt+H, Alt+P)"),
                QStringLiteral("Pintasan Global (Alt+D, Alt+H, Alt+P)"));
}

QString globalShortcutsSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Alt+D Summon to cursor • Alt+H Toggle HUD • Alt+P Focus"),
                QStringLiteral("Alt+D Panggil ke kursor • Alt+H Buka HUD • Alt+P Fokus"));
}

QString musicReactionTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Music Reaction (Dance to Beats)"),
                QStringLiteral("Reaksi Musik (Goyang Irama)"));
}

QString musicReactionSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Pet grooves & emits notes when Spotify or another music player plays"),
                QStringLiteral("Pet bergoyang & memunculkan nada saat Spotify atau pemutar musik lain bermain"));
}

QString summonToCursor(AppLanguage language)
{
    // Delegates so that this settings row and the menu show the same summon label in every
    // language.
    return menuSummon(language);
}

QString hudCalendarTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Today's Schedule:"), QStringLiteral("Jadwal Hari Ini:"));
}

QString hudCalendarConnect(AppLanguage language)
{
    return pick(language, QStringLiteral("Connect Calendar"), QStringLiteral("Hubungkan Kalender"));
}

QString hudCalendarConnected(AppLanguage language)
{
    return pick(language, QStringLiteral("Calendar Connected"), QStringLiteral("Kalender Terhubung"));
}

QString hudCalendarNoEvents(AppLanguage language)
{
    return pick(language, QStringLiteral("No upcoming events today. Clear horizon! ☀\uFE0F"),
                QStringLiteral("Tidak ada agenda mendatang hari ini. Hari santai! ☀\uFE0F"));
}

QString hudCalendarJoin(AppLanguage language)
{
    return pick(language, QStringLiteral("Join"), QStringLiteral("Masuk"));
}

// Example: 5 gives "in 5m" in English and "dlm 5m" in Indonesian. The value is printed as given.
QString hudCalendarIn(qint64 minutes, AppLanguage language)
{
    return pick(language, QStringLiteral("in ") + QString::number(minutes) + QStringLiteral("m"),
                QStringLiteral("dlm ") + QString::number(minutes) + QStringLiteral("m"));
}

QString hudCalendarNow(AppLanguage language)
{
    return pick(language, QStringLiteral("NOW"), QStringLiteral("SEKARANG"));
}

// The pet name is inserted unchanged at a different place in each language: at the end of the
// English sentence, before the exclamation mark, and as the subject of the Indonesian one.
QString hudCalendarAccessPrompt(const QString& petName, AppLanguage language)
{
    return pick(language,
                QStringLiteral("Connect Calendar to get meeting alerts with 1-click video join from ") + petName +
                    QStringLiteral("!"),
                QStringLiteral("Hubungkan Kalender agar ") + petName +
                    QStringLiteral(" dapat mengingatkan meeting & tugas tepat waktu!"));
}

// Takes no language, so these switch state words stay the same whatever language is set.
QString switchOn()
{
    return QStringLiteral("on");
}

QString switchOff()
{
    return QStringLiteral("off");
}

// Fixed English text, the same for every language.
QString untitledEvent()
{
    return QStringLiteral("Untitled Event");
}

QString untitledTask()
{
    return QStringLiteral("Untitled Task");
}

} // namespace L10n
