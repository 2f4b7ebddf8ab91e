/*
 * Holds the onboarding screen's texts and the ambient reminder lines. Each function hands pick the
 * English text first and the Indonesian second, or, for species texts, a static constexpr table
 * whose rows pair the two. A few functions ignore their language argument and return the same text
 * for both, so callers can pass any language to them.
 */
#include "L10n.h"

#include "core/localization/L10nPick.h"

namespace L10n {

// Both branches return five lines in the same order (water, posture, eyes, praise, stretch), so an
// index taken from one list names the same kind of reminder in the other.
QStringList ambientReminders(AppLanguage language)
{
    if (language == AppLanguage::id) {
        return {QStringLiteral("💧 Jangan lupa minum air putih ya!"),
                QStringLiteral("🧘 Waktunya tegakkan punggung dan rileks sejenak!"),
                QStringLiteral("👀 Istirahatkan mata Anda sejenak (aturan 20-20-20)!"),
                QStringLiteral("✨ Kamu hebat hari ini! Semangat terus!"),
                QStringLiteral("🍵 Regangkan bahu dan jemari Anda.")};
    }
    return {QStringLiteral("💧 Time for a sip of water! Stay hydrated."),
            QStringLiteral("🧘 Roll your shoulders back and sit up tall!"),
            QStringLiteral("👀 Rest your eyes for 20 seconds (look 20 feet away)!"),
            QStringLiteral("✨ You're making great progress today! Keep going."),
            QStringLiteral("🍵 Stretch your hands and fingers, take a deep breath.")};
}

// The language parameter is unnamed and unused, so the brand reads the same in both languages.
QString onboardingBrand(AppLanguage)
{
    return QStringLiteral("Nookling Studio");
}

QString onboardingTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Find Your Desktop Companion"), QStringLiteral("Temukan Sahabat Layarmu"));
}

QString onboardingSubtitle(AppLanguage language)
{
    return pick(language,
                QStringLiteral("Pick a 60 FPS rigged mascot to keep you company and mindful while you work on Linux."),
                QStringLiteral("Pilih karakter 2D Puppet 60 FPS untuk menemani dan menjaga ritme kerjamu di Linux."));
}

QString skeletalTag(AppLanguage language)
{
    return pick(language, QStringLiteral("60 FPS SKELETAL RIG"), QStringLiteral("RIG 2D 60 FPS"));
}

// The language is ignored, so the short name is whatever defaultName gives for the species, in
// either language.
QString speciesShortName(PetSpecies species, AppLanguage)
{
    return defaultName(species);
}

QString speciesTagline(PetSpecies species, AppLanguage language)
{
    // Each row pairs an English tagline with its Indonesian one, and the rows run cat, capybara,
    // forest dragon, shadow dragon. Because the table is static constexpr, it is built at compile
    // time rather than on each call.
    static constexpr SpeciesTexts texts{{
        {u"Tabby Cat · Playful & loyal", u"Kucing Tabby · Ceria & ramah"},
        {u"Capybara · Calm & chill", u"Kapibara · Tenang & santai"},
        {u"Forest Dragon · Tiny & magic", u"Naga Hutan · Mungil & ajaib"},
        {u"Shadow Dragon · Sleek & quiet", u"Naga Bayangan · Anggun & sunyi"},
    }};
    return pick(language, species, texts);
}

QString archetypeBadge(PetSpecies species, AppLanguage language)
{
    static constexpr SpeciesTexts texts{{
        {u"TABBY COMPANION", u"KUCING TABBY · CERIA"},
        {u"ZEN CAPYBARA", u"KAPIBARA · SANTAI"},
        {u"FOREST SPRITE", u"NAGA HUTAN · MUNGIL"},
        {u"NIGHT SPECTER", u"NAGA BAYANGAN · ANGGUN"},
    }};
    return pick(language, species, texts);
}

QString nameYourCompanion(AppLanguage language)
{
    return pick(language, QStringLiteral("Name Your Companion"), QStringLiteral("Beri Nama Sahabatmu"));
}

QString randomizeNameButton(AppLanguage language)
{
    return pick(language, QStringLiteral("Shuffle Name"), QStringLiteral("Acak Nama"));
}

QString nameInputPlaceholder(AppLanguage language)
{
    return pick(language, QStringLiteral("Type a cute name..."), QStringLiteral("Ketik nama kesayanganmu..."));
}

QString dragAndToss(AppLanguage language)
{
    return pick(language, QStringLiteral("Free Drag & Toss"), QStringLiteral("Drag & Toss Bebas"));
}

QString menuBarIntegration(AppLanguage language)
{
    return pick(language, QStringLiteral("Tray Menu"), QStringLiteral("Menu Tray"));
}

QString pomodoroFocusFeature(AppLanguage language)
{
    return pick(language, QStringLiteral("Pomodoro Focus"), QStringLiteral("Fokus Pomodoro"));
}

// The name is spliced in unchanged between the fixed parts. "Mochi" gives "Adopt Mochi & Start" in
// English and "Adopsi Mochi & Letakkan di Layar" in Indonesian; an empty name leaves two spaces.
QString adoptButton(const QString& name, AppLanguage language)
{
    return pick(language, QStringLiteral("Adopt ") + name + QStringLiteral(" & Start"),
                QStringLiteral("Adopsi ") + name + QStringLiteral(" & Letakkan di Layar"));
}

// Takes no language at all, so the accessible name stays English whichever language is set.
QString closeButton()
{
    return QStringLiteral("Close");
}

} // namespace L10n
