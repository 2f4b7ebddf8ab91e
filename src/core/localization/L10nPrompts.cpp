/*
 * Builds the texts of the pet's prompts and their follow-ups (hunger, focus sprint end, calendar
 * alerts, task reminders, commit cheer, daily wrap-up) in English or Indonesian through pick.
 * Texts that differ per pet come either from a SpeciesTexts table, whose rows follow the order of
 * kAllPetSpecies, or from a switch in which the cat case breaks out to a shared closing text.
 * Numbers and titles passed in are inserted as given, with no range checks. The last few functions
 * take no language and return fixed Indonesian or English text.
 */
#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"

namespace L10n {

QString petHungryTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("PET IS HUNGRY"), QStringLiteral("PET LAGI LAPAR"));
}

QString petHungryBody(PetSpecies species, AppLanguage language)
{
    // Rows must stay in kAllPetSpecies order, because pick finds the row by the species' position
    // in that array rather than by any key.
    static constexpr SpeciesTexts texts{{
        {u"My tummy is rumbling... could I have a tasty little snack please? 🥺",
         u"Perutku keroncongan meow... boleh minta camilan lezat sebentar? 🥺"},
        {u"A light grazing of greens would be most lovely right now...",
         u"Sedikit kunyahan rumput segar akan sangat mendamaikan perutku..."},
        {u"My dragon furnace needs fuel! A juicy treat would be delightful!",
         u"Tungku naga butuh bahan bakar! Minta buah camilan dong!"},
        {u"Energy reserves depleted. Companion nutrition requested.",
         u"Cadangan energi menipis. Membutuhkan asupan nutrisi sahabat."},
    }};
    return pick(language, species, texts);
}

QString petHungryActionFeed(AppLanguage language)
{
    return pick(language, QStringLiteral("Feed Apple (10 🪙)"), QStringLiteral("Beri Apel (10 🪙)"));
}

QString petHungryPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Yummm! So delicious! Thank you best friend! ❤\uFE0F"),
                QStringLiteral("Nyammm! Enak banget! Makasih sahabat terbaikku! ❤\uFE0F"));
}

QString pomodoroCompleteTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("SPRINT COMPLETE 🎉"), QStringLiteral("SESI FOKUS SELESAI 🎉"));
}

// Example: minutes 25 gives "...completed a 25-minute deep focus sprint..." in English and
// "...sesi fokus 25 menit..." in Indonesian. The number is printed as is, so zero or negative
// values appear unchanged.
QString pomodoroCompleteBody(qint64 minutes, AppLanguage language)
{
    return pick(language,
                QStringLiteral("Incredible! You completed a ") + QString::number(minutes) +
                    QStringLiteral("-minute deep focus sprint. Time for a well-earned break!"),
                QStringLiteral("Keren banget! Kamu menuntaskan sesi fokus ") + QString::number(minutes) +
                    QStringLiteral(" menit. Waktunya istirahat santai sejenak!"));
}

QString pomodoroCompleteAction(AppLanguage language)
{
    return pick(language, QStringLiteral("Take 5m Break"), QStringLiteral("Rehat 5 Menit"));
}

// The number is joined straight to the M suffix, so 10 gives "MEETING IN 10M". Both languages keep
// the English word MEETING.
QString calendarAdvanceTitle(qint64 minutes, AppLanguage language)
{
    return pick(language, QStringLiteral("MEETING IN ") + QString::number(minutes) + QStringLiteral("M"),
                QStringLiteral("MEETING DALAM ") + QString::number(minutes) + QStringLiteral("M"));
}

QString calendarImmediateTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("MEETING STARTING NOW"), QStringLiteral("MEETING DIMULAI SEKARANG"));
}

// Capybara, dragon and shadow each return their own wording. The cat case and any value outside
// the enumerators leave the switch and get the closing text below. The event title is wrapped in
// single quotes unchanged, so an empty title shows as ''.
QString calendarAdvanceBody(PetSpecies species, const QString& title, qint64 minutes, AppLanguage language)
{
    switch (species) {
    case PetSpecies::puppetCapybara:
        return pick(language,
                    QStringLiteral("Calm and steady. '") + title + QStringLiteral("' is coming up in ") +
                        QString::number(minutes) + QStringLiteral("m. Take a deep breath."),
                    QStringLiteral("Tetap tenang dan rileks. '") + title + QStringLiteral("' dimulai dalam ") +
                        QString::number(minutes) + QStringLiteral(" menit. Tarik napas sejenak."));
    case PetSpecies::puppetDragon:
        return pick(language,
                    QStringLiteral("Punctuality alert! '") + title + QStringLiteral("' begins in ") +
                        QString::number(minutes) + QStringLiteral("m. Agenda and notes ready?"),
                    QStringLiteral("Waspada jadwal! '") + title + QStringLiteral("' dimulai dalam ") +
                        QString::number(minutes) + QStringLiteral(" menit. Catatan sudah siap?"));
    case PetSpecies::puppetShadow:
        return pick(language,
                    QStringLiteral("Psst... you have '") + title + QStringLiteral("' in ") + QString::number(minutes) +
                        QStringLiteral("m. Don't say I didn't warn you."),
                    QStringLiteral("Psst... ada meeting '") + title + QStringLiteral("' dalam ") +
                        QString::number(minutes) + QStringLiteral(" menit. Jangan sampai kamu terlambat ya."));
    case PetSpecies::puppetCat:
        break;
    }
    return pick(language,
                QStringLiteral("Woof! '") + title + QStringLiteral("' starts in ") + QString::number(minutes) +
                    QStringLiteral("m! Grab some water and let's get ready!"),
                QStringLiteral("Guk! '") + title + QStringLiteral("' mulai dalam ") + QString::number(minutes) +
                    QStringLiteral(" menit lagi! Ambil minum dan bersiap yuk!"));
}

// Follows the same pattern as calendarAdvanceBody: three species get their own line, while the cat
// and out-of-range values fall through to the text after the switch.
QString calendarImmediateBody(PetSpecies species, const QString& title, AppLanguage language)
{
    switch (species) {
    case PetSpecies::puppetCapybara:
        return pick(language, QStringLiteral("'") + title + QStringLiteral("' is starting now. You've got this."),
                    QStringLiteral("'") + title + QStringLiteral("' dimulai sekarang. Semangat dan tetap tenang."));
    case PetSpecies::puppetDragon:
        return pick(language, QStringLiteral("Meeting is in session: '") + title + QStringLiteral("'! Join now!"),
                    QStringLiteral("Pertemuan dimulai: '") + title + QStringLiteral("'! Silakan masuk sekarang!"));
    case PetSpecies::puppetShadow:
        return pick(
            language,
            QStringLiteral("Meeting has begun: '") + title + QStringLiteral("'. Better hop in before someone notices."),
            QStringLiteral("Meeting sudah mulai: '") + title + QStringLiteral("'. Buruan masuk sebelum dicariin."));
    case PetSpecies::puppetCat:
        break;
    }
    return pick(language,
                QStringLiteral("It's showtime! '") + title + QStringLiteral("' is starting right now! Let's go!"),
                QStringLiteral("Waktunya mulai! '") + title + QStringLiteral("' berlangsung sekarang! Ayo gabung!"));
}

QString calendarActionJoin(AppLanguage language)
{
    return pick(language, QStringLiteral("Join Meeting 🚀"), QStringLiteral("Gabung Meeting 🚀"));
}

QString calendarActionReady(AppLanguage language)
{
    return pick(language, QStringLiteral("I'm Ready! (+10 XP)"), QStringLiteral("Siap! (+10 XP)"));
}

QString calendarActionSnooze(AppLanguage language)
{
    return pick(language, QStringLiteral("Snooze 5m"), QStringLiteral("Tunda 5m"));
}

QString calendarPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Punctual as always! Have a productive meeting! ⭐"),
                QStringLiteral("Tepat waktu seperti biasa! Semoga meetingnya produktif! ⭐"));
}

QString reminderTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("TASK REMINDER"), QStringLiteral("PENGINGAT TUGAS"));
}

// Same switch shape as the calendar bodies. The title goes inside single quotes, and the cat and
// out-of-range values share the final text.
QString reminderBody(PetSpecies species, const QString& title, AppLanguage language)
{
    switch (species) {
    case PetSpecies::puppetCapybara:
        return pick(language,
                    QStringLiteral("One step at a time. '") + title +
                        QStringLiteral("' is waiting for your attention."),
                    QStringLiteral("Pelan tapi pasti. Tugas '") + title + QStringLiteral("' menunggu perhatianmu."));
    case PetSpecies::puppetDragon:
        return pick(language,
                    QStringLiteral("Action item: '") + title + QStringLiteral("'. Let's check it off your list!"),
                    QStringLiteral("Agenda penting: '") + title + QStringLiteral("'. Mari selesaikan sekarang!"));
    case PetSpecies::puppetShadow:
        return pick(language, QStringLiteral("Hey, remember '") + title + QStringLiteral("'? Time to get it done."),
                    QStringLiteral("Hei, ingat tugas '") + title + QStringLiteral("'? Yuk bereskan sekarang."));
    case PetSpecies::puppetCat:
        break;
    }
    return pick(language,
                QStringLiteral("Friendly reminder: '") + title +
                    QStringLiteral("' is due! You can knock this out quickly!"),
                QStringLiteral("Pengingat manis: Tugas '") + title +
                    QStringLiteral("' sudah jatuh tempo! Kamu pasti bisa selesaikan!"));
}

QString reminderActionDone(AppLanguage language)
{
    return pick(language, QStringLiteral("Completed! (+15 XP)"), QStringLiteral("Selesai! (+15 XP)"));
}

QString reminderActionLater(AppLanguage language)
{
    // Reuses the wellness snooze label, so reminders and wellness prompts show the same button
    // text for putting a prompt off.
    return snooze15m(language);
}

QString reminderPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Task accomplished! Awesome focus! 🎯"),
                QStringLiteral("Tugas terselesaikan! Fokus luar biasa! 🎯"));
}

QString gitCheer(AppLanguage language)
{
    return pick(language, QStringLiteral("Git push successful! Amazing job, boss! 🚀🎉"),
                QStringLiteral("Git commit berhasil! Kerja hebat, bos! 🚀🎉"));
}

QString wrapUpBadge(AppLanguage language)
{
    return pick(language, QStringLiteral("🌟 Daily Workday Wrap-Up!"), QStringLiteral("🌟 Rangkuman Hari Kerja!"));
}

// Indonesian has no plural forms here, so it fills %1 to %3 with bare numbers; English instead
// builds each count together with its noun. Example: 1, 3 and 2 give "You completed 1 focus
// session and 3 water breaks today! Streak: 2 days."
QString wrapUpBody(qint64 focusSessions, qint64 waterBreaks, qint64 streakDays, AppLanguage language)
{
    if (language == AppLanguage::id)
        return QStringLiteral("Kamu menyelesaikan %1 sesi fokus dan %2 kali minum hari ini! Streak: %3 hari.")
            .arg(focusSessions)
            .arg(waterBreaks)
            .arg(streakDays);
    // Uses the singular only for exactly 1. Zero and negative counts take the plural, as in "0
    // water breaks".
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
    };
    // The three-argument arg fills all placeholders in one pass, so the built count texts are
    // inserted verbatim and are not searched again for further placeholders.
    return QStringLiteral("You completed %1 and %2 today! Streak: %3.")
        .arg(count(focusSessions, "focus session", "focus sessions"), count(waterBreaks, "water break", "water breaks"),
             count(streakDays, "day", "days"));
}

QString wrapUpClaimBonus(AppLanguage language)
{
    return pick(language, QStringLiteral("🎁 Claim Bonus"), QStringLiteral("🎁 Klaim Bonus"));
}

QString wrapUpBonusClaimed(AppLanguage language)
{
    return pick(language, QStringLiteral("✓ Bonus Claimed"), QStringLiteral("✓ Bonus Diklaim"));
}

QString wrapUpDone(AppLanguage language)
{
    return pick(language, QStringLiteral("Done"), QStringLiteral("Selesai"));
}

// Takes no language and always returns this English text.
QString breakPraise()
{
    return QStringLiteral("Enjoy your rest! You earned it! ☕");
}

// The next four functions take no language and always return fixed Indonesian text for the focus
// and break notifications.
QString focusEndedNotificationTitle()
{
    return QStringLiteral("🎉 Sesi Fokus Selesai!");
}

QString focusEndedNotificationBody()
{
    return QStringLiteral("Kerja bagus! Waktunya istirahat sejenak.");
}

QString breakEndedNotificationTitle()
{
    return QStringLiteral("☕ Istirahat Berakhir");
}

QString breakEndedNotificationBody()
{
    return QStringLiteral("Siap kembali berkonsentrasi bersama pet?");
}

} // namespace L10n
