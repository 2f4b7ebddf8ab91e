/*
 * Holds the onboarding choices and keeps a preview PetState in step with them. Selecting or
 * stepping a species publishes it, resets the name to that species' default and pushes both
 * species and name into the preview; shuffling a name does the same for the name alone. The
 * preview's language follows the localization manager through a connection made at construction.
 * nameToAdopt falls back to the default name when the field holds only blanks.
 */
#include "OnboardingViewModel.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/util/Observable.h"
#include "core/util/RandomSource.h"

#include <algorithm>

OnboardingViewModel::OnboardingViewModel(LocalizationManager& localization, RandomSource& random, const Clock& clock,
                                         QObject* parent)
    : QObject(parent), m_localization(localization), m_random(random), m_petName(defaultName(PetSpecies::puppetCat))
{
    // No localisation manager in its environment: the preview never sets the interface language.
    m_previewState = std::make_unique<PetState>(PetState::Params{.species = PetSpecies::puppetCat,
                                                                 .name = m_petName,
                                                                 .language = localization.currentLanguage()},
                                                PetState::Environment{.clock = &clock});
    // With this as the context object, the connection ends when the model is destroyed, so the
    // lambda never touches a freed preview.
    connect(&localization, &LocalizationManager::currentLanguageChanged, this,
            [this](AppLanguage language) { m_previewState->setLanguage(language); });
}

OnboardingViewModel::~OnboardingViewModel() = default;

void OnboardingViewModel::setPetName(const QString& name)
{
    publish(this, m_petName, name);
}

QColor OnboardingViewModel::themeColor(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return QColor::fromRgbF(0.98f, 0.62f, 0.22f);
    case PetSpecies::puppetCapybara:
        return QColor::fromRgbF(0.85f, 0.68f, 0.44f);
    case PetSpecies::puppetDragon:
        return QColor::fromRgbF(0.28f, 0.78f, 0.52f);
    case PetSpecies::puppetShadow:
        return QColor::fromRgbF(0.58f, 0.48f, 0.95f);
    }
    // Reached only for a value outside the four listed species; the default QColor is invalid.
    return {};
}

QString OnboardingViewModel::archetypeLabel(AppLanguage language) const
{
    return L10n::archetypeBadge(m_selectedSpecies, language);
}

void OnboardingViewModel::selectSpecies(PetSpecies species)
{
    publish(this, m_selectedSpecies, species, &OnboardingViewModel::selectedSpeciesChanged);
    setPetName(defaultName(species));
    // setPetName alone leaves the preview's name unchanged, so species and default name are pushed
    // into the preview here as well.
    m_previewState->setSpecies(species);
    m_previewState->setName(defaultName(species));
}

void OnboardingViewModel::step(int delta)
{
    const auto& all = kAllPetSpecies;
    const auto found = std::find(all.begin(), all.end(), m_selectedSpecies);
    // A species missing from kAllPetSpecies leaves the choice as it is.
    if (found == all.end())
        return;
    const int n = int(all.size());
    const int i = int(found - all.begin());
    // Adding n keeps the left operand non-negative for delta down to -n, because % of a negative
    // number is negative in C++; with four species, i = 0 and delta = -1 give (0 - 1 + 4) % 4 = 3,
    // the last one.
    selectSpecies(all[std::size_t((i + delta + n) % n)]);
}

void OnboardingViewModel::selectPreviousSpecies()
{
    step(-1);
}

void OnboardingViewModel::selectNextSpecies()
{
    step(1);
}

void OnboardingViewModel::randomizeName()
{
    const QStringList pool = L10n::namePool(m_selectedSpecies, m_localization.currentLanguage());
    if (pool.isEmpty())
        return;
    QStringList candidates;
    for (const QString& name : pool)
        if (name != m_petName)
            candidates << name;
    // When every pool entry equals the current name, the first entry is used and the name stays
    // the same.
    const QString name =
        candidates.isEmpty() ? pool.first() : candidates[m_random.uniformInt(0, int(candidates.size()) - 1)];
    setPetName(name);
    m_previewState->setName(name);
}

QString OnboardingViewModel::trimmedBlanks(const QString& name)
{
    // Space separators cover the plain and no-break space; a tab is a control character, so it is
    // tested on its own, and line breaks match neither test.
    auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isBlank(name[begin]))
        ++begin;
    while (end > begin && isBlank(name[end - 1]))
        --end;
    // "\t Mochi  " gives "Mochi"; a string of blanks only gives begin == end and so an empty
    // string.
    return name.mid(begin, end - begin);
}

QString OnboardingViewModel::nameToAdopt() const
{
    // A name with content is returned as typed, not trimmed: " Mo " stays " Mo ", while "  "
    // becomes the species' default name.
    return trimmedBlanks(m_petName).isEmpty() ? defaultName(m_selectedSpecies) : m_petName;
}
