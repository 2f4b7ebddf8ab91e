/*
 * Supplies the HUD's texts: tab names, care stats and actions, the pomodoro panel, the
 * collection's species, wardrobe and mini-game sub-tabs, mood captions, the breathing exercise and
 * the daily wrap-up card. Most functions hand pick an English literal and then an Indonesian one.
 * Those that show a number or a time build the text around it in one of two ways. Some concatenate
 * QString::number, which writes plain digits with no grouping; others choose the language's
 * template first and fill its %1 markers with arg. subTabGame and gameOverTitle give one text in
 * both languages.
 */
#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"

namespace L10n {

QString tabCare(AppLanguage language)
{
    return pick(language, QStringLiteral("Care"), QStringLiteral("Rawat"));
}

QString tabFocus(AppLanguage language)
{
    return pick(language, QStringLiteral("Focus"), QStringLiteral("Fokus"));
}

QString tabCollection(AppLanguage language)
{
    return pick(language, QStringLiteral("Collection"), QStringLiteral("Koleksi"));
}

QString tabSettings(AppLanguage language)
{
    return pick(language, QStringLiteral("Settings"), QStringLiteral("Opsi"));
}

QString fullness(AppLanguage language)
{
    return pick(language, QStringLiteral("Fullness"), QStringLiteral("Kenyang"));
}

QString happiness(AppLanguage language)
{
    return pick(language, QStringLiteral("Happiness"), QStringLiteral("Bahagia"));
}

QString energy(AppLanguage language)
{
    return pick(language, QStringLiteral("Energy"), QStringLiteral("Energi"));
}

QString coins(AppLanguage language)
{
    // Also used by menuNeeds in the tray, together with fullness and happiness, so renaming any of
    // the three changes both the HUD and the tray line.
    return pick(language, QStringLiteral("Coins"), QStringLiteral("Koin"));
}

QString feedSectionTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Feed a Snack"), QStringLiteral("Beri Makan"));
}

QString affectionSectionTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Affection & Petting"), QStringLiteral("Elus & Kasih Sayang"));
}

QString patButton(AppLanguage language)
{
    return pick(language, QStringLiteral("Pat & Cuddle"), QStringLiteral("Elus Pet"));
}

QString pomodoroTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Pomodoro Focus Timer"), QStringLiteral("Timer Fokus Pomodoro"));
}

QString pomodoroSubtitle(AppLanguage language)
{
    // The 25 minutes is written into this text, and into startFocus and focusStatusIdle below,
    // rather than taken from a value. A different session length means editing all three.
    return pick(language,
                QStringLiteral("Work in 25-minute sprints while your pet works diligently on its mini laptop."),
                QStringLiteral("Fokus bekerja 25 menit bersama pet yang ikut mengetik di laptop mini."));
}

QString startFocus(AppLanguage language)
{
    return pick(language, QStringLiteral("Start 25m Focus Session"), QStringLiteral("Mulai Sesi Fokus (25m)"));
}

QString stopFocus(AppLanguage language)
{
    return pick(language, QStringLiteral("Pause / Stop Focus"), QStringLiteral("Hentikan Sesi Fokus"));
}

QString focusRunning(const QString& time, AppLanguage language)
{
    // The time is concatenated, not passed through arg, so it appears exactly as the caller
    // formatted it: "12:34" gives "Focus in Progress (12:34)".
    return pick(language, QStringLiteral("Focus in Progress (") + time + QStringLiteral(")"),
                QStringLiteral("Fokus Berlangsung (") + time + QStringLiteral(")"));
}

QString subTabSpecies(AppLanguage language)
{
    return pick(language, QStringLiteral("Species"), QStringLiteral("Spesies"));
}

QString subTabWardrobe(AppLanguage language)
{
    return pick(language, QStringLiteral("Wardrobe"), QStringLiteral("Aksesoris"));
}

// The language parameter is unnamed, so the sub-tab reads "Minigame" in both languages.
QString subTabGame(AppLanguage)
{
    return QStringLiteral("Minigame");
}

QString equipped(AppLanguage language)
{
    return pick(language, QStringLiteral("Equipped"), QStringLiteral("Dipakai"));
}

QString wearItem(AppLanguage language)
{
    return pick(language, QStringLiteral("Wear"), QStringLiteral("Pakai"));
}

QString unlockItem(qint64 cost, AppLanguage language)
{
    // A cost of 1500 gives "Buy (1500 coins)" or "Beli (1500 koin)".
    return pick(language, QStringLiteral("Buy (") + QString::number(cost) + QStringLiteral(" coins)"),
                QStringLiteral("Beli (") + QString::number(cost) + QStringLiteral(" koin)"));
}

QString snackCatchTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Snack Catch Arcade"), QStringLiteral("Tangkap Camilan!"));
}

QString snackCatchSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Move the basket to catch falling snacks and boost happiness!"),
                QStringLiteral("Geser keranjang menangkap camilan untuk menambah kebahagiaan!"));
}

QString playNow(AppLanguage language)
{
    return pick(language, QStringLiteral("Play Game"), QStringLiteral("Mulai Main"));
}

QString playAgain(AppLanguage language)
{
    return pick(language, QStringLiteral("Play Again"), QStringLiteral("Main Lagi"));
}

QString score(AppLanguage language)
{
    return pick(language, QStringLiteral("Score"), QStringLiteral("Skor"));
}

QString moodPouting(AppLanguage language)
{
    return pick(language, QStringLiteral("Pouting (needs love!)"), QStringLiteral("Merajuk (butuh perhatian!)"));
}

QString moodSleepy(AppLanguage language)
{
    return pick(language, QStringLiteral("Sleepy & Drowsy"), QStringLiteral("Mengantuk & Lelah"));
}

QString moodCheerful(AppLanguage language)
{
    return pick(language, QStringLiteral("Cheerful & Energetic"), QStringLiteral("Ceria & Berenergi"));
}

QString moodCaption(AppLanguage language)
{
    return pick(language, QStringLiteral("Mood"), QStringLiteral("Kondisi"));
}

QString deskWellnessTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Desk Wellness (Today):"), QStringLiteral("Kesehatan Meja (Hari Ini):"));
}

QString wellnessStand(AppLanguage language)
{
    return pick(language, QStringLiteral("Stand"), QStringLiteral("Berdiri"));
}

QString wellnessWater(AppLanguage language)
{
    return pick(language, QStringLiteral("Water"), QStringLiteral("Air"));
}

QString wellnessEyes(AppLanguage language)
{
    return pick(language, QStringLiteral("Eyes"), QStringLiteral("Mata"));
}

QString wellnessStretch(AppLanguage language)
{
    return pick(language, QStringLiteral("Stretch"), QStringLiteral("Postur"));
}

QString speciesActive(AppLanguage language)
{
    return pick(language, QStringLiteral("Active"), QStringLiteral("Aktif"));
}

QString speciesSelect(AppLanguage language)
{
    return pick(language, QStringLiteral("Select"), QStringLiteral("Pilih"));
}

QString currentSpeciesSubtitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Procedural 60 FPS 2D Puppet Animation"),
                QStringLiteral("Animasi 2D Puppet 60 FPS Prosedural"));
}

QString puppetMascotsHeading(AppLanguage language)
{
    return pick(language, QStringLiteral("Puppet Mascots:"), QStringLiteral("Pilihan Karakter Puppet:"));
}

QString wardrobeTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Wardrobe & Gear"), QStringLiteral("Lemari Aksesoris"));
}

QString unequipItem(AppLanguage language)
{
    return pick(language, QStringLiteral("Unequip"), QStringLiteral("Lepas"));
}

QString wardrobePrice(qint64 cost, AppLanguage language)
{
    // Only the unit is chosen by language, with its leading space, so 40 gives "40 Coins" or "40
    // Koin".
    return QString::number(cost) + pick(language, QStringLiteral(" Coins"), QStringLiteral(" Koin"));
}

QString finalScore(qint64 score, AppLanguage language)
{
    // The label, colon and space come from pick and the score follows, so 12 gives "Final Score:
    // 12".
    return pick(language, QStringLiteral("Final Score: "), QStringLiteral("Skor Akhir: ")) + QString::number(score);
}

QString coinsEarned(qint64 coins, AppLanguage language)
{
    // The plus sign is prefixed whatever the value, so 5 gives "+5 Coins Earned!" or "+5 Koin
    // didapat!".
    return QStringLiteral("+") + QString::number(coins) +
           pick(language, QStringLiteral(" Coins Earned!"), QStringLiteral(" Koin didapat!"));
}

QString focusStatusIdle(AppLanguage language)
{
    return pick(language, QStringLiteral("25m Sprint With Your Pet"), QStringLiteral("Fokus 25 Menit Bersama Pet"));
}

QString focusStatusFocusing(AppLanguage language)
{
    return pick(language, QStringLiteral("💼 Focus Sprint in Progress (Pet typing on laptop)"),
                QStringLiteral("💼 Sesi Fokus Berlangsung (Pet Mengetik Laptop)"));
}

QString focusStatusBreaking(AppLanguage language)
{
    return pick(language, QStringLiteral("☕ Rest & Stretch Break"),
                QStringLiteral("☕ Waktunya Istirahat & Peregangan"));
}

// These pause and resume labels follow the language, unlike the speech bubble's focus-strip
// buttons, which stay English.
QString pauseButton(AppLanguage language)
{
    return pick(language, QStringLiteral("Pause"), QStringLiteral("Jeda"));
}

QString resumeButton(AppLanguage language)
{
    return pick(language, QStringLiteral("Resume"), QStringLiteral("Lanjutkan"));
}

QString completedSprints(AppLanguage language)
{
    return pick(language, QStringLiteral("Completed Sprints:"), QStringLiteral("Sesi Terselesaikan:"));
}

QString breathingEntry(AppLanguage language)
{
    // The 4-4-4-4 pattern and the one-minute length are part of the text, not taken from any
    // value.
    return pick(language, QStringLiteral("Box Breathing (4-4-4-4) • 1 Min"),
                QStringLiteral("Pernapasan Kotak (4-4-4-4) • 1 Menit"));
}

QString breathingTitle(AppLanguage language)
{
    // Same texts as the tray's menuBoxBreathing but held separately, so a wording change needs
    // both.
    return pick(language, QStringLiteral("Box Breathing (4-4-4-4)"), QStringLiteral("Pernapasan Kotak (4-4-4-4)"));
}

QString breathingBegin(AppLanguage language)
{
    return pick(language, QStringLiteral("Begin 1-Min Exercise"), QStringLiteral("Mulai Latihan (1 Menit)"));
}

QString breathingFinish(AppLanguage language)
{
    return pick(language, QStringLiteral("Finish"), QStringLiteral("Selesai"));
}

QString dailyCardTitle(AppLanguage language)
{
    // Same texts as the tray's menuWrapUp but held separately.
    return pick(language, QStringLiteral("Daily Workday Wrap-Up"), QStringLiteral("Rangkuman Hari Kerja"));
}

QString dailyStreak(qint64 days, AppLanguage language)
{
    // A space joins the number to the word in both languages, so 7 gives "7 d streak" in English
    // and "7 hari" in Indonesian.
    return QString::number(days) + QChar::Space + pick(language, QStringLiteral("d streak"), QStringLiteral("hari"));
}

QString dailySessions(AppLanguage language)
{
    return pick(language, QStringLiteral("Sessions"), QStringLiteral("Sesi Fokus"));
}

QString dailyWater(AppLanguage language)
{
    // Kept apart from wellnessWater, which is also "Water" in English but "Air" in Indonesian, so
    // the two labels can differ.
    return pick(language, QStringLiteral("Water"), QStringLiteral("Minum Air"));
}

QString dailyBreaks(AppLanguage language)
{
    return pick(language, QStringLiteral("Breaks"), QStringLiteral("Istirahat"));
}

QString dailyMeetings(AppLanguage language)
{
    return pick(language, QStringLiteral("Meetings"), QStringLiteral("Meeting"));
}

QString dailyErgonomic(AppLanguage language)
{
    return pick(language, QStringLiteral("Ergonomic"), QStringLiteral("Ergonomis"));
}

QString dailyAttended(AppLanguage language)
{
    return pick(language, QStringLiteral("Attended"), QStringLiteral("Hadir"));
}

QString dailyBonusClaimed(AppLanguage language)
{
    return pick(language, QStringLiteral("Daily Bonus Claimed! Keep up the momentum."),
                QStringLiteral("Bonus Harian Sudah Diklaim! Pertahankan."));
}

QString dailyClaimReward(qint64 xp, qint64 coins, AppLanguage language)
{
    // The template is chosen first, then each chained arg call fills the lowest remaining marker.
    // xp goes to %1 and coins to %2, so 50 and 20 give "Claim Daily Reward (+50 XP, +20 Coins)".
    return pick(language, QStringLiteral("Claim Daily Reward (+%1 XP, +%2 Coins)"),
                QStringLiteral("Klaim Bonus Harian (+%1 XP, +%2 Koin)"))
        .arg(xp)
        .arg(coins);
}

QString gameOverTitle()
{
    // Takes no language and is English in both, though it sits among the HUD's language-dependent
    // texts.
    return QStringLiteral("GAME OVER");
}

} // namespace L10n
