/*
 * Exercises the onboarding view model that picks a pet's species and name before adoption, driven
 * by the shared localization manager, a scripted random source and a fake clock. Stepping or
 * choosing a species resets the name to that species' default and refreshes the preview pet.
 * Shuffling draws from the name pool of the current language and species, skipping the name in the
 * field. The preview reads the interface language but never writes it back. The adopted name falls
 * back to the default only when the typed text is entirely blank.
 */
#include "ui/onboarding/OnboardingViewModel.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "support/FakeClock.h"
#include "support/NamedCases.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its own model from this fixture's localization manager, scripted random source
// and fake clock.
class OnboardingViewModelTest : public ::testing::Test
{
protected:
    OnboardingViewModelTest() { localization.setCurrentLanguage(AppLanguage::en); }

    // This is the one process-wide instance, so a language set by one test stays until the next
    // fixture's constructor sets English again.
    LocalizationManager& localization = LocalizationManager::shared();
    ScriptedRandom random;
    FakeClock clock;
};

} // namespace

TEST_F(OnboardingViewModelTest, StartsOnTheCatNamedMiloWithAPreviewOfItsOwn)
{
    OnboardingViewModel model(localization, random, clock);
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetCat);
    EXPECT_EQ(model.petName(), QStringLiteral("Milo"));
    EXPECT_EQ(model.previewState().species(), PetSpecies::puppetCat);
    EXPECT_EQ(model.previewState().name(), QStringLiteral("Milo"));
}

// The language is read at each call: switching it after the model exists changes the preview's
// language with no call on the model.
TEST_F(OnboardingViewModelTest, ThePreviewSpeaksTheScreensLanguageAndBuildingItChangesNoLanguage)
{
    localization.setCurrentLanguage(AppLanguage::id);
    OnboardingViewModel model(localization, random, clock);
    EXPECT_EQ(localization.currentLanguage(), AppLanguage::id);
    EXPECT_EQ(model.previewState().language(), AppLanguage::id);

    localization.setCurrentLanguage(AppLanguage::en);
    EXPECT_EQ(model.previewState().language(), AppLanguage::en);
    // The preview's own language never pushes back into the interface.
    model.previewState().setLanguage(AppLanguage::id);
    EXPECT_EQ(localization.currentLanguage(), AppLanguage::en);
}

// The typed name is set before every step so that the reset to the default name shows; the fourth
// forward step lands on the cat again, which proves the wrap.
TEST_F(OnboardingViewModelTest, SteppingWrapsAroundAndEachStepResetsTheName)
{
    OnboardingViewModel model(localization, random, clock);
    const PetSpecies forward[] = {PetSpecies::puppetCapybara, PetSpecies::puppetDragon, PetSpecies::puppetShadow,
                                  PetSpecies::puppetCat};
    for (const PetSpecies expected : forward) {
        model.setPetName(QStringLiteral("typed"));
        model.selectNextSpecies();
        EXPECT_EQ(model.selectedSpecies(), expected);
        EXPECT_EQ(model.petName(), defaultName(expected));
        EXPECT_EQ(model.previewState().species(), expected);
        EXPECT_EQ(model.previewState().name(), defaultName(expected));
    }
    // Stepping back from the cat wraps to the shadow, whose default name is Kuro, and then to the
    // dragon.
    model.selectPreviousSpecies();
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetShadow);
    EXPECT_EQ(model.petName(), QStringLiteral("Kuro"));
    model.selectPreviousSpecies();
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetDragon);

    // Choosing the species already chosen resets a typed name too.
    model.setPetName(QStringLiteral("Sparky"));
    model.selectSpecies(PetSpecies::puppetDragon);
    EXPECT_EQ(model.petName(), QStringLiteral("Pip"));
}

TEST_F(OnboardingViewModelTest, ThemeColourAndArchetypeFollowTheSpeciesAndLanguage)
{
    OnboardingViewModel model(localization, random, clock);
    struct Case
    {
        PetSpecies species;
        QColor color;
    };
    // The colours are compared exactly, so each expected value must be built with the same
    // fromRgbF components as the model's.
    const Case cases[] = {{PetSpecies::puppetCat, QColor::fromRgbF(0.98f, 0.62f, 0.22f)},
                          {PetSpecies::puppetCapybara, QColor::fromRgbF(0.85f, 0.68f, 0.44f)},
                          {PetSpecies::puppetDragon, QColor::fromRgbF(0.28f, 0.78f, 0.52f)},
                          {PetSpecies::puppetShadow, QColor::fromRgbF(0.58f, 0.48f, 0.95f)}};
    for (const Case& c : cases) {
        model.selectSpecies(c.species);
        EXPECT_EQ(model.themeColor(), c.color) << rawValue(c.species).toStdString();
        EXPECT_EQ(model.archetypeLabel(AppLanguage::en), L10n::archetypeBadge(c.species, AppLanguage::en));
        EXPECT_EQ(model.archetypeLabel(AppLanguage::id), L10n::archetypeBadge(c.species, AppLanguage::id));
    }
}

TEST_F(OnboardingViewModelTest, ShuffleDrawsFromThePoolOfTheLanguageAndSpeciesNeverTheCurrentName)
{
    OnboardingViewModel model(localization, random, clock);
    const QStringList catEnglish = L10n::namePool(PetSpecies::puppetCat, AppLanguage::en);
    ASSERT_EQ(catEnglish.size(), 10);
    EXPECT_EQ(catEnglish.first(), QStringLiteral("Milo"));

    // "Milo" is in the field: the lowest draw gives the pool's second name.
    random.push(0.0);
    model.randomizeName();
    EXPECT_EQ(model.petName(), QStringLiteral("Mochi"));
    EXPECT_EQ(model.previewState().name(), QStringLiteral("Mochi"));
    // Draws of 0.0 to 0.9 repeat four times; each result must be in the English cat pool and
    // differ from the name before it.
    for (int i = 0; i < 40; ++i) {
        const QString before = model.petName();
        random.push(double(i % 10) / 10.0);
        model.randomizeName();
        EXPECT_NE(model.petName(), before);
        EXPECT_TRUE(catEnglish.contains(model.petName()));
    }

    // A name in no pool (or in other letter case) excludes nothing: the lowest draw is the first name.
    model.setPetName(QStringLiteral("milo"));
    random.push(0.0);
    model.randomizeName();
    EXPECT_EQ(model.petName(), QStringLiteral("Milo"));

    // After a language switch, from the other language's pool; after a species change, from its pool.
    localization.setCurrentLanguage(AppLanguage::id);
    random.push(0.99);
    model.randomizeName();
    EXPECT_EQ(model.petName(), QStringLiteral("Leo")); // the last of the Indonesian cat pool
    model.selectSpecies(PetSpecies::puppetShadow);
    random.push(0.99);
    model.randomizeName();
    EXPECT_EQ(model.petName(), QStringLiteral("Ash"));
    EXPECT_EQ(L10n::namePool(PetSpecies::puppetShadow, AppLanguage::id).size(), 9);
}

// One table row: the suffix for the generated test name, the text typed into the field, and the
// name adoption must use.
struct NameCase
{
    const char* name;
    QString typed;
    QString adopted;
};

class AdoptedNameTest : public ::testing::TestWithParam<NameCase>
{
};

// The capybara is chosen so that a blank entry shows up as its default name, Bari.
TEST_P(AdoptedNameTest, BlanksAloneGiveTheDefaultNameAndAnythingElseIsKeptAsTyped)
{
    ScriptedRandom random;
    FakeClock clock;
    OnboardingViewModel model(LocalizationManager::shared(), random, clock);
    model.selectSpecies(PetSpecies::puppetCapybara);
    model.setPetName(GetParam().typed);
    EXPECT_EQ(model.nameToAdopt(), GetParam().adopted);
}

// No-break and ideographic spaces count as blank, but a line break does not; any text that is not
// blank is adopted untrimmed, markup included.
INSTANTIATE_TEST_SUITE_P(
    Table, AdoptedNameTest,
    ::testing::Values(
        NameCase{"empty", QString(), QStringLiteral("Bari")},
        NameCase{"spaces", QStringLiteral("   "), QStringLiteral("Bari")},
        NameCase{"spaces_and_tabs", QStringLiteral(" \t \t"), QStringLiteral("Bari")},
        NameCase{"no_break_and_ideographic_spaces", QString::fromUtf8(" \u00a0\u3000"), QStringLiteral("Bari")},
        NameCase{"blanks_around_kept", QStringLiteral("  Mochi  "), QStringLiteral("  Mochi  ")},
        NameCase{"line_break_is_no_blank", QStringLiteral("\n"), QStringLiteral("\n")},
        NameCase{"markup_kept_literally", QStringLiteral("<b>x</b> & co"), QStringLiteral("<b>x</b> & co")}),
    caseName);
