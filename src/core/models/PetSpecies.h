#pragma once

#include <QString>

#include <array>
#include <optional>

// The four built-in puppet species, in the order of `allCases`.
enum class PetSpecies
{
    puppetCat,
    puppetCapybara,
    puppetDragon,
    puppetShadow
};

inline constexpr std::array<PetSpecies, 4> kAllPetSpecies{PetSpecies::puppetCat, PetSpecies::puppetCapybara,
                                                          PetSpecies::puppetDragon, PetSpecies::puppetShadow};

QString rawValue(PetSpecies species);
// Accepts the four exact raw values only.
std::optional<PetSpecies> petSpeciesFromRawValue(const QString& raw);
// The stored form: also reads older names; any other text becomes the cat.
PetSpecies decodePetSpecies(const QString& stored);

QString defaultName(PetSpecies species);
QString icon(PetSpecies species);
QString puppetDirectoryName(PetSpecies species);
QString atlasFileName(PetSpecies species);
inline bool isPuppet(PetSpecies) { return true; }
