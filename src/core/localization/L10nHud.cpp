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

} // namespace L10n
