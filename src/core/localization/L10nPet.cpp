#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"
#include "core/models/AccessoryItem.h"
#include "core/models/FoodItem.h"

namespace L10n {

namespace {

struct EnglishText
{
    const char16_t* id;
    const char16_t* name;
    const char16_t* description;
};

// The catalogues store the Indonesian texts; English is looked up by id.
const EnglishText kFoodEnglish[] = {
    {u"apple", u"Fresh Apple", nullptr}, {u"fish", u"Tasty Fish", nullptr},   {u"meat", u"Roasted Meat", nullptr},
    {u"donut", u"Sweet Donut", nullptr}, {u"potion", u"Energy Elixir", nullptr},
};

const EnglishText kAccessoryEnglish[] = {
    {u"none", u"No Accessory", u"Natural look"},
    {u"wizard_hat", u"Wizard Hat", u"Mystic starry hat with magical sparks"},
    {u"crown", u"Golden Crown", u"Gleaming royal crown for true royalty"},
    {u"beret", u"Red Beret", u"Chic retro artist beret"},
    {u"sunglasses", u"Sunglasses", u"Sleek dark shades with effortless cool"},
    {u"ribbon", u"Pink Ribbon", u"Adorable pastel ribbon bow"},
    {u"chef_hat", u"Chef Hat", u"Ready to whip up delicious treats"},
    {u"flower", u"Sakura Blossom", u"Fragrant blooming spring petal"},
};

template <size_t N>
const EnglishText* englishFor(const EnglishText (&table)[N], const QString& id)
{
    for (const EnglishText& row : table) {
        if (id == QStringView(row.id))
            return &row;
    }
    return nullptr;
}

QStringList names(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    for (const char16_t* name : list)
        out << QString::fromUtf16(name);
    return out;
}

} // namespace

QString displayName(PetSpecies species, AppLanguage language)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return pick(language, QStringLiteral("Milo (Tabby Cat)"), QStringLiteral("Milo (Kucing)"));
    case PetSpecies::puppetCapybara:
        return pick(language, QStringLiteral("Bari (Capybara)"), QStringLiteral("Bari (Kapibara)"));
    case PetSpecies::puppetDragon:
        return pick(language, QStringLiteral("Pip (Forest Dragon)"), QStringLiteral("Pip (Naga Hutan)"));
    case PetSpecies::puppetShadow:
        return pick(language, QStringLiteral("Kuro (Shadow Dragon)"), QStringLiteral("Kuro (Naga Bayangan)"));
    }
    return {};
}

QString description(PetSpecies species, AppLanguage language)
{
    switch (species) {
    case PetSpecies::puppetCat:
        return pick(language, QStringLiteral("Cheerful & friendly orange tabby with smooth 60 FPS skeletal rigging."),
                    QStringLiteral("Kucing oranye tabby ceria & ramah dengan rigging 2D 60 FPS."));
    case PetSpecies::puppetCapybara:
        return pick(language, QStringLiteral("Calm & peaceful capybara with an adorable mini tail wag."),
                    QStringLiteral("Kapibara santai & damai dengan goyangan ekor mini lucu."));
    case PetSpecies::puppetDragon:
        return pick(language, QStringLiteral("Sprightly woodland dragon with leafy wings and thorned tail."),
                    QStringLiteral("Naga daun penjelajah hutan dengan sayap & ekor berduri."));
    case PetSpecies::puppetShadow:
        return pick(language, QStringLiteral("Mystic night dragon with graceful horns and draconic wings."),
                    QStringLiteral("Naga bayangan malam bersayap drakonik & tanduk anggun."));
    }
    return {};
}

QString title(EvolutionStage stage, AppLanguage language)
{
    switch (stage) {
    case EvolutionStage::baby:
        return pick(language, QStringLiteral("Baby"), QStringLiteral("Bayi"));
    case EvolutionStage::child:
        return pick(language, QStringLiteral("Junior"), QStringLiteral("Remaja"));
    case EvolutionStage::adult:
        return pick(language, QStringLiteral("Adult"), QStringLiteral("Dewasa"));
    }
    return {};
}

QString displayName(const FoodItem& food, AppLanguage language)
{
    const EnglishText* english = englishFor(kFoodEnglish, food.id);
    return pick(language, english ? QString::fromUtf16(english->name) : food.name, food.name);
}

QString displayName(const AccessoryItem& item, AppLanguage language)
{
    const EnglishText* english = englishFor(kAccessoryEnglish, item.id);
    return pick(language, english ? QString::fromUtf16(english->name) : item.name, item.name);
}

QString displayDescription(const AccessoryItem& item, AppLanguage language)
{
    const EnglishText* english = englishFor(kAccessoryEnglish, item.id);
    return pick(language, english ? QString::fromUtf16(english->description) : item.description, item.description);
}

QStringList namePool(PetSpecies species, AppLanguage language)
{
    if (language == AppLanguage::id) {
        switch (species) {
        case PetSpecies::puppetCat:
            return names({u"Milo", u"Mochi", u"Belang", u"Oren", u"Si Manis", u"Boba", u"Kuro", u"Ciki", u"Leo"});
        case PetSpecies::puppetCapybara:
            return names({u"Bari", u"Santai", u"Tobi", u"Koko", u"Gendut", u"Mochi", u"Cupi", u"Bara", u"Zen"});
        case PetSpecies::puppetDragon:
            return names({u"Pip", u"Lulu", u"Ijo", u"Naga", u"Clover", u"Matcha", u"Kimi", u"Bubu", u"Kiwi"});
        case PetSpecies::puppetShadow:
            return names({u"Kuro", u"Bayang", u"Hitam", u"Nova", u"Misteri", u"Onyx", u"Kelana", u"Senja", u"Ash"});
        }
        return {};
    }
    switch (species) {
    case PetSpecies::puppetCat:
        return names(
            {u"Milo", u"Mochi", u"Simba", u"Oliver", u"Luna", u"Boba", u"Caramel", u"Leo", u"Gizmo", u"Peanut"});
    case PetSpecies::puppetCapybara:
        return names(
            {u"Bari", u"Boba", u"Zen", u"Tobi", u"Koko", u"Mallow", u"Peanut", u"Churro", u"Tater", u"Matcha"});
    case PetSpecies::puppetDragon:
        return names({u"Pip", u"Matcha", u"Clover", u"Fern", u"Moss", u"Yoshi", u"Basil", u"Kiwi", u"Sprout", u"Echo"});
    case PetSpecies::puppetShadow:
        return names(
            {u"Kuro", u"Shadow", u"Nova", u"Onyx", u"Phantom", u"Eclipse", u"Ash", u"Vesper", u"Sable", u"Ghost"});
    }
    return {};
}

} // namespace L10n
