/*
 * Maps the four puppet species to their stored raw strings, default names, icons and asset
 * directory names. Stored text is decoded through an alias table, so older names still load and
 * anything unrecognised becomes the cat. Each per-species function is a switch with a fallback
 * after it for a value outside the enum. Exact raw-value parsing is kept apart from this lenient
 * decoding.
 */
#include "PetSpecies.h"

QString rawValue(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return QStringLiteral("puppetCat");
    case PetSpecies::puppetCapybara:
        return QStringLiteral("puppetCapybara");
    case PetSpecies::puppetDragon:
        return QStringLiteral("puppetDragon");
    case PetSpecies::puppetShadow:
        return QStringLiteral("puppetShadow");
    }
    // Reached only for a value outside the four enumerators.
    return QStringLiteral("puppetCat");
}

std::optional<PetSpecies> petSpeciesFromRawValue(const QString& raw)
{
    for (PetSpecies species : kAllPetSpecies) {
        // Builds each candidate string in turn and compares it case-sensitively, so "PuppetCat"
        // gives nothing.
        if (rawValue(species) == raw)
            return species;
    }
    return std::nullopt;
}

PetSpecies decodePetSpecies(const QString& stored)
{
    struct Alias
    {
        const char16_t* text;
        PetSpecies species;
    };
    // The directory names "dragon_forest" and "dragon_shadow" are also aliases, so either one read
    // back as stored text gives the same species.
    static const Alias aliases[] = {
        {u"puppetCat", PetSpecies::puppetCat},           {u"puppet", PetSpecies::puppetCat},
        {u"milo", PetSpecies::puppetCat},                {u"cat", PetSpecies::puppetCat},
        {u"tabby", PetSpecies::puppetCat},               {u"puppetCapybara", PetSpecies::puppetCapybara},
        {u"capybara", PetSpecies::puppetCapybara},       {u"bari", PetSpecies::puppetCapybara},
        {u"puppetDragon", PetSpecies::puppetDragon},     {u"dragon", PetSpecies::puppetDragon},
        {u"pip", PetSpecies::puppetDragon},              {u"dragon_forest", PetSpecies::puppetDragon},
        {u"puppetShadow", PetSpecies::puppetShadow},     {u"shadow", PetSpecies::puppetShadow},
        {u"kuro", PetSpecies::puppetShadow},             {u"dragon_shadow", PetSpecies::puppetShadow},
    };
    for (const Alias& alias : aliases) {
        // Matching is exact and case-sensitive: "kuro" gives the shadow, but "Kuro" falls through
        // to the cat.
        if (stored == QStringView(alias.text))
            return alias.species;
    }
    // Retired species ("puppetRobot", "robot", "cosmo") and anything else become the cat.
    return PetSpecies::puppetCat;
}

QString defaultName(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return QStringLiteral("Milo");
    case PetSpecies::puppetCapybara:
        return QStringLiteral("Bari");
    case PetSpecies::puppetDragon:
        return QStringLiteral("Pip");
    case PetSpecies::puppetShadow:
        return QStringLiteral("Kuro");
    }
    return QStringLiteral("Milo");
}

QString icon(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return QStringLiteral("\U0001F408");
    case PetSpecies::puppetCapybara:
        return QStringLiteral("\U0001F9AB");
    case PetSpecies::puppetDragon:
        return QStringLiteral("\U0001F432");
    case PetSpecies::puppetShadow:
        return QStringLiteral("\U0001F5A4");
    }
    // An out-of-range species gets no icon, unlike the other mappings, which fall back to the
    // cat's value.
    return {};
}

QString puppetDirectoryName(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return QStringLiteral("cat");
    case PetSpecies::puppetCapybara:
        return QStringLiteral("capybara");
    case PetSpecies::puppetDragon:
        // Both dragon-like species use dragon-prefixed directories, while the other two use their
        // plain names.
        return QStringLiteral("dragon_forest");
    case PetSpecies::puppetShadow:
        return QStringLiteral("dragon_shadow");
    }
    return QStringLiteral("cat");
}

QString atlasFileName(PetSpecies)
{
    // Every species gives an empty name, and the parameter is unnamed because it is unused.
    return {};
}
