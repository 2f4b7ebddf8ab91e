/*
 * Maps pet species, evolution stages and catalogue records to English or Indonesian display text,
 * choosing between the two through pick, which returns the Indonesian text only for
 * AppLanguage::id. Species and stage texts come from switches over the enum values, with an empty
 * string for any value outside the listed cases. Food and accessory texts come from two static
 * tables keyed by record id. textsFor finds a row by linear search, and when no row matches, the
 * record's own stored name or description is returned unchanged in either language. namePool
 * returns a species' list of suggested pet names, with separate lists per language.
 */
#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"
#include "core/models/AccessoryItem.h"
#include "core/models/FoodItem.h"

namespace L10n {

namespace {

// One row of a catalogue table: a record id and its texts in both languages, all pointing at
// static string literals, so rows can be handed out by pointer for the program's lifetime.
struct CatalogText
{
    const char16_t* id;
    const char16_t* englishName;
    const char16_t* indonesianName;
    // Left null by the food rows, which give only names. displayDescription reads descriptions
    // from the accessory table alone, and every row there sets both.
    const char16_t* englishDescription = nullptr;
    const char16_t* indonesianDescription = nullptr;
};

// The names (and the accessories' descriptions) of the catalogues' records, by id.
const CatalogText kFoodTexts[] = {
    {u"apple", u"Fresh Apple", u"Apel Segar"},       {u"fish", u"Tasty Fish", u"Ikan Lezat"},
    {u"meat", u"Roasted Meat", u"Daging Panggang"},  {u"donut", u"Sweet Donut", u"Donat Manis"},
    {u"potion", u"Energy Elixir", u"Elixir Energi"},
};

// Ids are matched against AccessoryItem::id exactly, including case. An item whose id is not
// listed here keeps its own name and description.
const CatalogText kAccessoryTexts[] = {
    {u"none", u"No Accessory", u"Tanpa Aksesoris", u"Natural look", u"Tampil alami"},
    {u"wizard_hat", u"Wizard Hat", u"Topi Penyihir", u"Mystic starry hat with magical sparks",
     u"Topi bintang misterius bertuah sihir"},
    {u"crown", u"Golden Crown", u"Mahkota Emas", u"Gleaming royal crown for true royalty",
     u"Mahkota raja/ratu berkilau"},
    {u"beret", u"Red Beret", u"Baret Merah", u"Chic retro artist beret", u"Baret seniman kreatif bergaya retro"},
    {u"sunglasses", u"Sunglasses", u"Kacamata Hitam", u"Sleek dark shades with effortless cool",
     u"Kacamata hitam paling keren"},
    {u"ribbon", u"Pink Ribbon", u"Pita Merah Muda", u"Adorable pastel ribbon bow", u"Pita manis menggemaskan"},
    {u"chef_hat", u"Chef Hat", u"Topi Koki", u"Ready to whip up delicious treats", u"Siap memasak camilan sedap"},
    {u"flower", u"Sakura Blossom", u"Bunga Sakura", u"Fragrant blooming spring petal",
     u"Kuntum bunga mekar yang harum"},
};

// Returns the first row whose id equals the given id, or nullptr when none does. Taking the array
// by reference lets N come from the table itself, so each table is scanned to its end without a
// separate count. With duplicate ids the earlier row wins.
template <size_t N> const CatalogText* textsFor(const CatalogText (&table)[N], const QString& id)
{
    for (const CatalogText& row : table) {
        // The QStringView over the null-terminated literal compares by content with the QString,
        // without building a QString for each row.
        if (id == QStringView(row.id))
            return &row;
    }
    return nullptr;
}

// Converts the literal list into a QStringList in the same order; fromUtf16 reads each literal up
// to its terminating null.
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
    // Reached only for a value outside the four enumerators, such as one cast from a stored
    // integer, in which case callers get an empty string.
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

// Example: a record with id "apple" and AppLanguage::id gives "Apel Segar", and any other language
// gives "Fresh Apple". An id missing from kFoodTexts returns food.name as stored, whatever the
// language.
QString displayName(const FoodItem& food, AppLanguage language)
{
    const CatalogText* texts = textsFor(kFoodTexts, food.id);
    return texts ? pick(language, QString::fromUtf16(texts->englishName), QString::fromUtf16(texts->indonesianName))
                 : food.name;
}

QString displayName(const AccessoryItem& item, AppLanguage language)
{
    const CatalogText* texts = textsFor(kAccessoryTexts, item.id);
    return texts ? pick(language, QString::fromUtf16(texts->englishName), QString::fromUtf16(texts->indonesianName))
                 : item.name;
}

// Reads the description fields, which are null only in food rows, so this has to keep using
// kAccessoryTexts. An unlisted id returns item.description.
QString displayDescription(const AccessoryItem& item, AppLanguage language)
{
    const CatalogText* texts = textsFor(kAccessoryTexts, item.id);
    return texts ? pick(language, QString::fromUtf16(texts->englishDescription),
                        QString::fromUtf16(texts->indonesianDescription))
                 : item.description;
}

// Indonesian gets nine names per species and every other language gets ten. The two lists share
// some entries but differ in order and content, so a caller indexing into the pool should take the
// size from the returned list.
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
    // An out-of-range species value gives an empty list in either language.
    return {};
}

} // namespace L10n
