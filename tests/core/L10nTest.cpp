/*
 * Checks localized texts in English and Indonesian. Fixed strings are read through a table of
 * accessor lambdas. The tests also cover catalogue records, species-dependent texts, templates
 * that insert values, integer formatting that ignores the default locale, the ambient reminder
 * list, the click-through toggle label and texts that must agree. Expected values are UTF-16
 * literals turned into QString by q, so every code point is compared exactly.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "core/localization/L10n.h"
#include "core/models/AccessoryItem.h"
#include "core/models/FoodItem.h"

#include <functional>
#include <limits>

namespace {

// One table row: a label for failures, an accessor that takes the language, and the expected text
// in each language.
struct FixedText
{
    const char* name;
    // std::function lets every lambda, each with its own type, share one array element type.
    std::function<QString(AppLanguage)> text;
    const char16_t* english;
    const char16_t* indonesian;
};

// Representatives of every family, weighted to texts whose bytes are easy to get wrong: emoji with
// variation selectors, middle dots, trailing marks, texts adapted to Linux.
const FixedText kFixedTexts[] = {
    {"onboardingTitle", [](AppLanguage l) { return L10n::onboardingTitle(l); }, u"Find Your Desktop Companion",
     u"Temukan Sahabat Layarmu"},
    {"onboardingSubtitle", [](AppLanguage l) { return L10n::onboardingSubtitle(l); },
     u"Pick a 60 FPS rigged mascot to keep you company and mindful while you work on Linux.",
     u"Pilih karakter 2D Puppet 60 FPS untuk menemani dan menjaga ritme kerjamu di Linux."},
    {"menuBarIntegration", [](AppLanguage l) { return L10n::menuBarIntegration(l); }, u"Tray Menu", u"Menu Tray"},
    {"hudCalendarConnect", [](AppLanguage l) { return L10n::hudCalendarConnect(l); }, u"Connect Calendar",
     u"Hubungkan Kalender"},
    {"nameInputPlaceholder", [](AppLanguage l) { return L10n::nameInputPlaceholder(l); }, u"Type a cute name...",
     u"Ketik nama kesayanganmu..."},
    {"onboardingBrand", [](AppLanguage l) { return L10n::onboardingBrand(l); }, u"Nookling Studio", u"Nookling Studio"},
    {"tabSettings", [](AppLanguage l) { return L10n::tabSettings(l); }, u"Settings", u"Opsi"},
    {"subTabGame", [](AppLanguage l) { return L10n::subTabGame(l); }, u"Minigame", u"Minigame"},
    {"stopFocus", [](AppLanguage l) { return L10n::stopFocus(l); }, u"Pause / Stop Focus", u"Hentikan Sesi Fokus"},
    {"adoptNewPetMenu", [](AppLanguage l) { return L10n::adoptNewPetMenu(l); }, u"Adopt New Pet...",
     u"Adopsi Pet Baru..."},
    {"menuQuit", [](AppLanguage l) { return L10n::menuQuit(l); }, u"Quit Nookling", u"Keluar dari Nookling"},
    {"hudCalendarNoEvents", [](AppLanguage l) { return L10n::hudCalendarNoEvents(l); },
     u"No upcoming events today. Clear horizon! \u2600\uFE0F",
     u"Tidak ada agenda mendatang hari ini. Hari santai! \u2600\uFE0F"},
    {"hudCalendarNow", [](AppLanguage l) { return L10n::hudCalendarNow(l); }, u"NOW", u"SEKARANG"},
    {"eyeRestTitle", [](AppLanguage l) { return L10n::eyeRestTitle(l); }, u"EYE RESET \u00B7 20-20-20 RULE",
     u"RESET MATA \u00B7 ATURAN 20-20-20"},
    {"standUpPraise", [](AppLanguage l) { return L10n::standUpPraise(l); },
     u"Awesome! Circulation boosted, posture restored! \u2728",
     u"Hebat! Sirkulasi lancar, tubuh kembali bugar! \u2728"},
    {"snooze15m", [](AppLanguage l) { return L10n::snooze15m(l); }, u"Later (15m)", u"Nanti (15m)"},
    {"dismissAction", [](AppLanguage l) { return L10n::dismissAction(l); }, u"Dismiss", u"Tutup"},
    {"petHungryActionFeed", [](AppLanguage l) { return L10n::petHungryActionFeed(l); }, u"Feed Apple (10 \U0001FA99)",
     u"Beri Apel (10 \U0001FA99)"},
    {"petHungryPraise", [](AppLanguage l) { return L10n::petHungryPraise(l); },
     u"Yummm! So delicious! Thank you best friend! \u2764\uFE0F",
     u"Nyammm! Enak banget! Makasih sahabat terbaikku! \u2764\uFE0F"},
    {"pomodoroCompleteTitle", [](AppLanguage l) { return L10n::pomodoroCompleteTitle(l); },
     u"SPRINT COMPLETE \U0001F389", u"SESI FOKUS SELESAI \U0001F389"},
    {"calendarActionReady", [](AppLanguage l) { return L10n::calendarActionReady(l); }, u"I'm Ready! (+10 XP)",
     u"Siap! (+10 XP)"},
    {"calendarPraise", [](AppLanguage l) { return L10n::calendarPraise(l); },
     u"Punctual as always! Have a productive meeting! \u2B50",
     u"Tepat waktu seperti biasa! Semoga meetingnya produktif! \u2B50"},
    {"reminderActionLater", [](AppLanguage l) { return L10n::reminderActionLater(l); }, u"Later (15m)", u"Nanti (15m)"},
    {"launchAtLoginSubtitle", [](AppLanguage l) { return L10n::launchAtLoginSubtitle(l); },
     u"Start Nookling automatically when you log in", u"Mulai Nookling otomatis saat login"},
    {"globalShortcutsSubtitle", [](AppLanguage l) { return L10n::globalShortcutsSubtitle(l); },
     u"Alt+D Summon to cursor \u2022 Alt+H Toggle HUD \u2022 Alt+P Focus",
     u"Alt+D Panggil ke kursor \u2022 Alt+H Buka HUD \u2022 Alt+P Fokus"},
    {"musicReactionSubtitle", [](AppLanguage l) { return L10n::musicReactionSubtitle(l); },
     u"Pet grooves & emits notes when Spotify or another music player plays",
     u"Pet bergoyang & memunculkan nada saat Spotify atau pemutar musik lain bermain"},
};

// Turns a null-terminated UTF-16 literal into QString, keeping characters outside the basic plane
// as surrogate pairs.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(L10nTest, FixedTextsInBothLanguages)
{
    for (const FixedText& row : kFixedTexts) {
        // row.name tells which accessor failed.
        EXPECT_EQ(row.text(AppLanguage::en), q(row.english)) << row.name;
        EXPECT_EQ(row.text(AppLanguage::id), q(row.indonesian)) << row.name;
    }
}

// The catalogues keep ids and prices; a record whose id localization does not know would show no name.
TEST(L10nTest, EveryCatalogueRecordHasItsTextsInBothLanguages)
{
    // Checks every language in kAllAppLanguages, but only that each text is non-empty, not what it
    // says.
    for (AppLanguage language : kAllAppLanguages) {
        for (const FoodItem& food : FoodItem::catalog())
            EXPECT_FALSE(L10n::displayName(food, language).isEmpty()) << food.id.toStdString();
        for (const AccessoryItem& item : AccessoryItem::catalog()) {
            EXPECT_FALSE(L10n::displayName(item, language).isEmpty()) << item.id.toStdString();
            EXPECT_FALSE(L10n::displayDescription(item, language).isEmpty()) << item.id.toStdString();
        }
    }
}

TEST(L10nTest, SpeciesTextsSelectBySpeciesAndLanguage)
{
    struct Row
    {
        const char* name;
        QString actual;
        const char16_t* expected;
    };
    // Each text is computed while the array is built, so a wrong species or language shows up as a
    // mismatch under its row name.
    const Row rows[] = {
        {"tagline cat en", L10n::speciesTagline(PetSpecies::puppetCat, AppLanguage::en),
         u"Tabby Cat \u00B7 Playful & loyal"},
        {"tagline shadow id", L10n::speciesTagline(PetSpecies::puppetShadow, AppLanguage::id),
         u"Naga Bayangan \u00B7 Anggun & sunyi"},
        {"archetype capybara id", L10n::archetypeBadge(PetSpecies::puppetCapybara, AppLanguage::id),
         u"KAPIBARA \u00B7 SANTAI"},
        {"archetype dragon en", L10n::archetypeBadge(PetSpecies::puppetDragon, AppLanguage::en), u"FOREST SPRITE"},
        {"standUp cat en", L10n::standUpBody(PetSpecies::puppetCat, AppLanguage::en),
         u"Meow! Don't turn into a couch potato like me! Stand up and stretch those legs~"},
        {"standUp shadow id", L10n::standUpBody(PetSpecies::puppetShadow, AppLanguage::id),
         u"Penjaga bayangan pantang lesu. Berdiri tegak, pulihkan kesiapan fisikmu."},
        {"eyeRest dragon en", L10n::eyeRestBody(PetSpecies::puppetDragon, AppLanguage::en),
         u"Your spark is getting dim! Rest your eyes for 20 seconds so your fire burns bright!"},
        {"posture cat id", L10n::postureBody(PetSpecies::puppetCat, AppLanguage::id),
         u"Pundakmu bungkuk banget kayak mau nerkam tikus! Dagu ke belakang dan regangkan bahu~"},
        {"wrist cat en", L10n::wristReliefBody(PetSpecies::puppetCat, AppLanguage::en),
         u"Your paws have been typing super fast! Shake your wrists and wiggle fingers \U0001F43E"},
        {"hydration capybara id", L10n::hydrationBody(PetSpecies::puppetCapybara, AppLanguage::id),
         u"Air mengalir menyejukkan. Minumlah segelas air untuk kesegaran pikiranmu."},
        {"hungry cat en", L10n::petHungryBody(PetSpecies::puppetCat, AppLanguage::en),
         u"My tummy is rumbling... could I have a tasty little snack please? \U0001F97A"},
        {"hungry shadow id", L10n::petHungryBody(PetSpecies::puppetShadow, AppLanguage::id),
         u"Cadangan energi menipis. Membutuhkan asupan nutrisi sahabat."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, q(row.expected)) << row.name;
}

TEST(L10nTest, TemplatesInsertTheirValues)
{
    // A title containing an apostrophe and a colon shows that templates insert values without
    // escaping them.
    const QString quoteTitle = QStringLiteral("Bob's 1:1");
    struct Row
    {
        const char* name;
        QString actual;
        const char16_t* expected;
    };
    // Values are inserted exactly as given: an empty name leaves two spaces, quotes, a newline and
    // markup pass through, and zero, negative and over-target counts print unchanged.
    const Row rows[] = {
        {"adopt en", L10n::adoptButton(QStringLiteral("Milo"), AppLanguage::en), u"Adopt Milo & Start"},
        {"adopt id", L10n::adoptButton(QStringLiteral("Milo"), AppLanguage::id), u"Adopsi Milo & Letakkan di Layar"},
        {"adopt empty", L10n::adoptButton(QString(), AppLanguage::en), u"Adopt  & Start"},
        {"adopt raw name", L10n::adoptButton(QStringLiteral("\"Mi\nlo\" \U0001F408 <b>"), AppLanguage::en),
         u"Adopt \"Mi\nlo\" \U0001F408 <b> & Start"},
        {"focusRunning en", L10n::focusRunning(QStringLiteral("12:34"), AppLanguage::en), u"Focus in Progress (12:34)"},
        {"focusRunning id", L10n::focusRunning(QStringLiteral("12:34"), AppLanguage::id), u"Fokus Berlangsung (12:34)"},
        {"unlock en", L10n::unlockItem(50, AppLanguage::en), u"Buy (50 coins)"},
        {"unlock id negative", L10n::unlockItem(-5, AppLanguage::id), u"Beli (-5 koin)"},
        {"in en", L10n::hudCalendarIn(7, AppLanguage::en), u"in 7m"},
        {"in id", L10n::hudCalendarIn(7, AppLanguage::id), u"dlm 7m"},
        {"in zero", L10n::hudCalendarIn(0, AppLanguage::en), u"in 0m"},
        {"in negative", L10n::hudCalendarIn(-3, AppLanguage::en), u"in -3m"},
        {"standUp en", L10n::standUpTitle(3, 8, AppLanguage::en), u"STAND & MOVE \u00B7 3/8 HRS"},
        {"standUp id", L10n::standUpTitle(3, 8, AppLanguage::id), u"WAKTUNYA BERDIRI \u00B7 3/8 JAM"},
        {"hydration en", L10n::hydrationTitle(0, 8, AppLanguage::en), u"HYDRATION CHECK \u00B7 0/8 CUPS"},
        {"hydration over target", L10n::hydrationTitle(9, 8, AppLanguage::en), u"HYDRATION CHECK \u00B7 9/8 CUPS"},
        {"hydration id", L10n::hydrationTitle(2, 8, AppLanguage::id), u"PENGINGAT MINUM \u00B7 2/8 GELAS"},
        {"pomodoro en", L10n::pomodoroCompleteBody(25, AppLanguage::en),
         u"Incredible! You completed a 25-minute deep focus sprint. Time for a well-earned break!"},
        {"pomodoro id", L10n::pomodoroCompleteBody(25, AppLanguage::id),
         u"Keren banget! Kamu menuntaskan sesi fokus 25 menit. Waktunya istirahat santai sejenak!"},
        {"advanceTitle en", L10n::calendarAdvanceTitle(10, AppLanguage::en), u"MEETING IN 10M"},
        {"advanceTitle id", L10n::calendarAdvanceTitle(10, AppLanguage::id), u"MEETING DALAM 10M"},
        {"advance cat en", L10n::calendarAdvanceBody(PetSpecies::puppetCat, QStringLiteral("Sync"), 5, AppLanguage::en),
         u"Woof! 'Sync' starts in 5m! Grab some water and let's get ready!"},
        {"advance cat id", L10n::calendarAdvanceBody(PetSpecies::puppetCat, QStringLiteral("Sync"), 5, AppLanguage::id),
         u"Guk! 'Sync' mulai dalam 5 menit lagi! Ambil minum dan bersiap yuk!"},
        {"advance shadow en",
         L10n::calendarAdvanceBody(PetSpecies::puppetShadow, QStringLiteral("Standup"), 7, AppLanguage::en),
         u"Psst... you have 'Standup' in 7m. Don't say I didn't warn you."},
        {"advance dragon id", L10n::calendarAdvanceBody(PetSpecies::puppetDragon, quoteTitle, 2, AppLanguage::id),
         u"Waspada jadwal! 'Bob's 1:1' dimulai dalam 2 menit. Catatan sudah siap?"},
        {"immediate capybara empty",
         L10n::calendarImmediateBody(PetSpecies::puppetCapybara, QString(), AppLanguage::en),
         u"'' is starting now. You've got this."},
        {"immediate dragon id", L10n::calendarImmediateBody(PetSpecies::puppetDragon, quoteTitle, AppLanguage::id),
         u"Pertemuan dimulai: 'Bob's 1:1'! Silakan masuk sekarang!"},
        {"reminder cat en", L10n::reminderBody(PetSpecies::puppetCat, QStringLiteral("Pay rent"), AppLanguage::en),
         u"Friendly reminder: 'Pay rent' is due! You can knock this out quickly!"},
        {"reminder shadow id",
         L10n::reminderBody(PetSpecies::puppetShadow, QStringLiteral("Pay rent"), AppLanguage::id),
         u"Hei, ingat tugas 'Pay rent'? Yuk bereskan sekarang."},
    };
    // The row name labels the failing case.
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, q(row.expected)) << row.name;
}

TEST(L10nTest, IntegersIgnoreTheLocale)
{
    // A German default locale would group digits. The expected texts show integers printed without
    // grouping, and the smallest qint64 printed in full.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(L10n::unlockItem(1234567, AppLanguage::en), QStringLiteral("Buy (1234567 coins)"));
    EXPECT_EQ(L10n::pomodoroCompleteBody(-1500, AppLanguage::en),
              QStringLiteral("Incredible! You completed a -1500-minute deep focus sprint. Time for a well-earned "
                             "break!"));
    EXPECT_EQ(L10n::hudCalendarIn(std::numeric_limits<qint64>::min(), AppLanguage::id),
              QStringLiteral("dlm -9223372036854775808m"));
    // Puts the default locale back to C so later tests do not see the German locale.
    QLocale::setDefault(QLocale::c());
}

TEST(L10nTest, AmbientRemindersAreFiveInOrder)
{
    const QStringList english = L10n::ambientReminders(AppLanguage::en);
    const QStringList indonesian = L10n::ambientReminders(AppLanguage::id);
    // ASSERT before at(), so a shorter list fails instead of reading out of range.
    ASSERT_EQ(english.size(), 5);
    ASSERT_EQ(indonesian.size(), 5);
    EXPECT_EQ(english.at(0), q(u"\U0001F4A7 Time for a sip of water! Stay hydrated."));
    EXPECT_EQ(english.at(4), q(u"\U0001F375 Stretch your hands and fingers, take a deep breath."));
    EXPECT_EQ(indonesian.at(0), q(u"\U0001F4A7 Jangan lupa minum air putih ya!"));
    EXPECT_EQ(indonesian.at(2), q(u"\U0001F440 Istirahatkan mata Anda sejenak (aturan 20-20-20)!"));
    EXPECT_EQ(indonesian.at(3), q(u"\u2728 Kamu hebat hari ini! Semangat terus!"));
}

TEST(L10nTest, GhostToggleNamesTheActionInEachLanguage)
{
    // The label names the action a click would take: enable while the mode is off, disable while
    // it is on.
    EXPECT_EQ(L10n::menuGhostToggle(false, AppLanguage::en), QStringLiteral("Enable Click-Through Mode"));
    EXPECT_EQ(L10n::menuGhostToggle(true, AppLanguage::en), QStringLiteral("Disable Click-Through Mode"));
    EXPECT_EQ(L10n::menuGhostToggle(false, AppLanguage::id), QStringLiteral("Aktifkan Mode Tembus Klik"));
    EXPECT_EQ(L10n::menuGhostToggle(true, AppLanguage::id), QStringLiteral("Matikan Mode Tembus Klik"));
}

TEST(L10nTest, SharedTextsAgree)
{
    for (AppLanguage language : kAllAppLanguages) {
        // These pairs must give identical text in every language, and each species' short name
        // must equal its defaultName.
        EXPECT_EQ(L10n::summonToCursor(language), L10n::menuSummon(language));
        EXPECT_EQ(L10n::reminderActionLater(language), L10n::snooze15m(language));
        for (PetSpecies species : kAllPetSpecies)
            EXPECT_EQ(L10n::speciesShortName(species, language), defaultName(species));
    }
}
