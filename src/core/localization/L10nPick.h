#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/PetSpecies.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <utility>

namespace L10n {

// Indonesian for `id`, English for every other language.
inline QString pick(AppLanguage language, QString english, QString indonesian)
{
    return language == AppLanguage::id ? indonesian : english;
}

// English and Indonesian text of each species, in the order of kAllPetSpecies.
using SpeciesTexts = std::array<std::pair<QStringView, QStringView>, kAllPetSpecies.size()>;

inline QString pick(AppLanguage language, PetSpecies species, const SpeciesTexts& texts)
{
    // An out-of-range species value reads the first (the cat's) texts.
    const auto found = std::find(kAllPetSpecies.begin(), kAllPetSpecies.end(), species);
    const auto& [english, indonesian] = texts[found == kAllPetSpecies.end() ? 0 : found - kAllPetSpecies.begin()];
    return (language == AppLanguage::id ? indonesian : english).toString();
}

} // namespace L10n
