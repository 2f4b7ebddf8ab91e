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
    return QStringLiteral("puppetCat");
}

std::optional<PetSpecies> petSpeciesFromRawValue(const QString& raw)
{
    for (PetSpecies species : kAllPetSpecies) {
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
        return QStringLiteral("dragon_forest");
    case PetSpecies::puppetShadow:
        return QStringLiteral("dragon_shadow");
    }
    return QStringLiteral("cat");
}

QString atlasFileName(PetSpecies)
{
    return {};
}

QString displayName(PetSpecies species, AppLanguage language)
{
    const bool id = language == AppLanguage::id;
    switch (species) {
    case PetSpecies::puppetCat:
        return id ? QStringLiteral("Milo (Kucing)") : QStringLiteral("Milo (Tabby Cat)");
    case PetSpecies::puppetCapybara:
        return id ? QStringLiteral("Bari (Kapibara)") : QStringLiteral("Bari (Capybara)");
    case PetSpecies::puppetDragon:
        return id ? QStringLiteral("Pip (Naga Hutan)") : QStringLiteral("Pip (Forest Dragon)");
    case PetSpecies::puppetShadow:
        return id ? QStringLiteral("Kuro (Naga Bayangan)") : QStringLiteral("Kuro (Shadow Dragon)");
    }
    return {};
}

QString description(PetSpecies species, AppLanguage language)
{
    const bool id = language == AppLanguage::id;
    switch (species) {
    case PetSpecies::puppetCat:
        return id ? QStringLiteral("Kucing oranye tabby ceria & ramah dengan rigging 2D 60 FPS.")
                  : QStringLiteral("Cheerful & friendly orange tabby with smooth 60 FPS skeletal rigging.");
    case PetSpecies::puppetCapybara:
        return id ? QStringLiteral("Kapibara santai & damai dengan goyangan ekor mini lucu.")
                  : QStringLiteral("Calm & peaceful capybara with an adorable mini tail wag.");
    case PetSpecies::puppetDragon:
        return id ? QStringLiteral("Naga daun penjelajah hutan dengan sayap & ekor berduri.")
                  : QStringLiteral("Sprightly woodland dragon with leafy wings and thorned tail.");
    case PetSpecies::puppetShadow:
        return id ? QStringLiteral("Naga bayangan malam bersayap drakonik & tanduk anggun.")
                  : QStringLiteral("Mystic night dragon with graceful horns and draconic wings.");
    }
    return {};
}
