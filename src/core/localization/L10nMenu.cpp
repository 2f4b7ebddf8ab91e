/*
 * Builds the tray menu's labels: summoning, the click-through toggle, the needs summary, focus and
 * calendar status lines, the wellness entries, preferences and the custom-image import dialog.
 * Lines with live values pick the language's template first and then fill its markers with arg.
 * menuNeeds reuses the HUD's fullness, happiness and coins labels so the tray and HUD name the
 * stats alike. The join entry and the import dialog take no language.
 */
#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"

namespace L10n {

QString menuSummon(AppLanguage language)
{
    return pick(language, QStringLiteral("Summon Pet to Cursor"), QStringLiteral("Panggil Pet ke Kursor"));
}

QString menuGhostToggle(bool isOn, AppLanguage language)
{
    // The label names what a click will do: when isOn is true the entry offers to disable
    // click-through mode, and otherwise to enable it.
    if (isOn)
        return pick(language, QStringLiteral("Disable Click-Through Mode"), QStringLiteral("Matikan Mode Tembus Klik"));
    return pick(language, QStringLiteral("Enable Click-Through Mode"), QStringLiteral("Aktifkan Mode Tembus Klik"));
}

QString menuRemind(AppLanguage language)
{
    return pick(language, QStringLiteral("Remind Water & Stretching"), QStringLiteral("Ingatkan Minum & Peregangan"));
}

QString menuPuppetSubmenu(AppLanguage language)
{
    return pick(language, QStringLiteral("2D Puppet Characters"), QStringLiteral("Karakter 2D Puppet"));
}

QString menuQuit(AppLanguage language)
{
    return pick(language, QStringLiteral("Quit Nookling"), QStringLiteral("Keluar dari Nookling"));
}

QString menuNeeds(qint64 fullnessShown, qint64 happinessShown, qint64 coinsHeld, AppLanguage language)
{
    // The six-argument arg fills %1 to %6 in one pass, so a label containing a percent marker is
    // not substituted again, and the % after %2 and %4 stays literal. With 80, 65 and 120 in
    // English this gives "Fullness: 80%  •  Happiness: 65%  •  120 Coins".
    return QStringLiteral("%1: %2%  •  %3: %4%  •  %5 %6")
        .arg(fullness(language), QString::number(fullnessShown), happiness(language), QString::number(happinessShown),
             QString::number(coinsHeld), coins(language));
}

QString menuFocusRunning(const QString& time, AppLanguage language)
{
    // The template is chosen before arg, so the time lands in that language's wording: "05:00"
    // gives "Focus Active (05:00) — Stop".
    return pick(language, QStringLiteral("Focus Active (%1) — Stop"), QStringLiteral("Fokus Berlangsung (%1) — Hentikan"))
        .arg(time);
}

QString menuCalendar(AppLanguage language)
{
    return pick(language, QStringLiteral("Calendar & Meetings"), QStringLiteral("Kalender & Agenda"));
}

QString menuCalendarNow(const QString& title, AppLanguage language)
{
    return pick(language, QStringLiteral("📅 Now: "), QStringLiteral("📅 Sekarang: ")) + title;
}

QString menuCalendarNextIn(const QString& title, qint64 minutes, AppLanguage language)
{
    // Two-argument arg fills both markers in one pass, so a title that itself contains %2 is left
    // as typed. "Standup" in 5 minutes gives "📅 Next: Standup (in 5m)".
    return pick(language, QStringLiteral("📅 Next: %1 (in %2m)"), QStringLiteral("📅 Berikutnya: %1 (%2m)"))
        .arg(title, QString::number(minutes));
}

QString menuCalendarNextAt(const QString& title, const QString& time, AppLanguage language)
{
    // Here time is a caller-formatted string, not a count of minutes, and goes in unchanged as %2.
    return pick(language, QStringLiteral("📅 Next: %1 (%2)"), QStringLiteral("📅 Berikutnya: %1 (%2)")).arg(title, time);
}

QString menuNoEventsToday(AppLanguage language)
{
    return pick(language, QStringLiteral("No upcoming events today"), QStringLiteral("Tidak ada agenda hari ini"));
}

QString menuConnectCalendar(AppLanguage language)
{
    return pick(language, QStringLiteral("Connect Calendar..."), QStringLiteral("Hubungkan Kalender..."));
}

QString menuRefreshCalendar(AppLanguage language)
{
    return pick(language, QStringLiteral("Refresh Calendar"), QStringLiteral("Perbarui Kalender"));
}

QString menuWellness(AppLanguage language)
{
    return pick(language, QStringLiteral("Desk Wellness & Ergonomics"), QStringLiteral("Kesehatan Meja & Ergonomi"));
}

QString menuStandUp(AppLanguage language)
{
    return pick(language, QStringLiteral("Stand & Move Reminder"), QStringLiteral("Pengingat Berdiri & Gerak"));
}

QString menuEyeRest(AppLanguage language)
{
    return pick(language, QStringLiteral("20-20-20 Eye Rest"), QStringLiteral("Istirahat Mata (20-20-20)"));
}

QString menuPosture(AppLanguage language)
{
    return pick(language, QStringLiteral("Posture & Chin Tuck"), QStringLiteral("Koreksi Postur & Leher"));
}

QString menuWristRelief(AppLanguage language)
{
    return pick(language, QStringLiteral("Wrist & Carpal Stretch"), QStringLiteral("Relaksasi Pergelangan Tangan"));
}

QString menuHydration(AppLanguage language)
{
    return pick(language, QStringLiteral("Hydration Check"), QStringLiteral("Pengingat Minum Air"));
}

QString menuBoxBreathing(AppLanguage language)
{
    return pick(language, QStringLiteral("Box Breathing (4-4-4-4)"), QStringLiteral("Pernapasan Kotak (4-4-4-4)"));
}

QString menuWrapUp(AppLanguage language)
{
    return pick(language, QStringLiteral("Daily Workday Wrap-Up"), QStringLiteral("Rangkuman Hari Kerja"));
}

QString menuImportSheet(AppLanguage language)
{
    return pick(language, QStringLiteral("Import External Spritesheet..."), QStringLiteral("Import Spritesheet Luar..."));
}

QString menuPreferences(AppLanguage language)
{
    return pick(language, QStringLiteral("Preferences"), QStringLiteral("Pengaturan"));
}

QString menuSoundEffects(AppLanguage language)
{
    return pick(language, QStringLiteral("Sound Effects"), QStringLiteral("Efek Suara"));
}

QString menuJoinEvent(const QString& event)
{
    // English whatever the language; "09:30 Sync" gives "🚀 09:30 Sync [Join]".
    return QStringLiteral("🚀 %1 [Join]").arg(event);
}

QString importDialogTitle()
{
    return QStringLiteral("Pilih gambar karakter pet atau spritesheet Tesselo (PNG/JPG)");
}

QString importDialogAccept()
{
    return QStringLiteral("Pilih Aset");
}

QString importDialogFilter(const QString& patterns)
{
    // The result follows Qt's "Name (patterns)" filter form, so "*.png *.jpg" gives "Images (*.png
    // *.jpg)", while the dialog's other texts are Indonesian.
    return QStringLiteral("Images (%1)").arg(patterns);
}

} // namespace L10n
