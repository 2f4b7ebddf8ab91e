/*
 * Tests how a pet is read from and written to its saved JSON through PetState::fromJson and
 * StorageService::encode and decode. A fixture holding only the required keys is the base each
 * test edits. Removing one of its keys must fail the whole decode, while swapping in one bad value
 * must cost only that field. A FakeClock passed through the environment makes the defaulted daily
 * stats and the stamped save time predictable, and one test passes a language hook to see decoding
 * apply the stored language. Name bounding, line folding, garbage input and non-finite values are
 * checked through static helpers and the encoder.
 */
#include "core/localization/LocalizationManager.h"
#include "core/models/JsonCoding.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/util/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Values differ from the fresh-pet defaults (for example coins 120 against 50, level 3 against 1),
// so a test can tell a decoded value from a defaulted one.
const char* const kRequiredOnly = R"({
  "species": "puppetCapybara", "name": "Bari", "hunger": 40.5, "happiness": 60, "energy": 70,
  "level": 3, "experience": 12.25, "coins": 120, "equippedAccessoryId": "crown",
  "unlockedAccessoryIds": ["none", "crown"], "totalFocusMinutes": 75
})";

// Parsed anew on each call, so every test or loop pass edits its own copy.
QJsonObject requiredOnly()
{
    return QJsonDocument::fromJson(kRequiredOnly).object();
}

} // namespace

TEST(PetStateJson, RequiredKeysAloneDecodeWithDefaults)
{
    FakeClock clock;
    // The clock given here is what the absent dailyStats and lastSavedAt are computed from.
    const auto pet = PetState::fromJson(requiredOnly(), {.clock = &clock});
    EXPECT_EQ(pet->species(), PetSpecies::puppetCapybara);
    EXPECT_EQ(pet->hunger(), 40.5);
    EXPECT_EQ(pet->level(), 3);
    EXPECT_EQ(pet->experience(), 12.25);
    EXPECT_EQ(pet->unlockedAccessoryIds(), (QStringList{"none", "crown"}));
    EXPECT_TRUE(pet->hasCompletedOnboarding()); // absent means an older, adopted pet
    EXPECT_FALSE(pet->isGhostMode());
    EXPECT_EQ(pet->language(), AppLanguage::en);
    EXPECT_FLOAT_EQ(pet->soundVolume(), 0.8f);
    EXPECT_TRUE(pet->isSoundEnabled() && pet->isGlobalHotkeysEnabled() && pet->isMusicReactionEnabled());
    // A missing dailyStats becomes a fresh record dated from the clock's current day.
    EXPECT_EQ(pet->dailyStats(), DailyStats{DailyStats::todayDateString(clock.now())});
    EXPECT_EQ(pet->lastSavedAt(), clock.now());
}

TEST(PetStateJson, RoundTripKeepsEveryFieldAndStampsTheEncodingTime)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
    PetState pet({.species = PetSpecies::puppetShadow, .name = QStringLiteral("Kuro \"the\" ☾"), .hunger = 33.3,
                  .level = 7, .coins = 9'007'199'254'740'993LL, .totalFocusMinutes = 1500,
                  .hasCompletedOnboarding = true, .language = AppLanguage::id, .isSoundEnabled = false,
                  .soundVolume = 0.35f},
                 {.clock = &clock});
    pet.setIsGhostMode(true);
    DailyStats stats;
    stats.hydrationCount = 4;
    stats.isBonusClaimed = true;
    pet.setDailyStats(stats);
    // Captured before the clock moves, to show later that encoding did not rewrite the field.
    const QDateTime constructed = pet.lastSavedAt();

    // Moving time by 90.5 seconds lets the stamp in the bytes be told apart from the construction
    // stamp.
    clock.advance(90.5);
    const QByteArray bytes = StorageService::encode(pet);
    EXPECT_EQ(pet.lastSavedAt(), constructed); // encoding leaves the field alone

    // Reset to English first, so the check after decoding proves the hook applied the stored
    // language instead of finding it already set.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
    const auto back = StorageService::decode(
        bytes, {.clock = &clock,
                .applyLanguage = [](AppLanguage l) { LocalizationManager::shared().setCurrentLanguage(l); }});
    EXPECT_EQ(LocalizationManager::shared().currentLanguage(), AppLanguage::id);
    EXPECT_EQ(back->species(), PetSpecies::puppetShadow);
    EXPECT_EQ(back->name(), pet.name());
    EXPECT_EQ(back->hunger(), 33.3);
    EXPECT_EQ(back->coins(), 9'007'199'254'740'993LL); // beyond a double's exact integers
    EXPECT_EQ(back->totalFocusMinutes(), 1500);
    EXPECT_TRUE(back->isGhostMode());
    EXPECT_FALSE(back->isSoundEnabled());
    EXPECT_FLOAT_EQ(back->soundVolume(), 0.35f);
    EXPECT_EQ(back->dailyStats(), stats);
    // Encode and decode both see the advanced clock, so this is the construction time plus 90.5
    // seconds, not the constructed stamp.
    EXPECT_EQ(back->lastSavedAt(), clock.now());
}

TEST(PetStateJson, StoredFormOfDatesAndTheVolume)
{
    // One day, one second and half a second after 2001-01-01 00:00 UTC.
    FakeClock clock(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC));
    PetState pet({}, {.clock = &clock});
    const QByteArray bytes = StorageService::encode(pet);
    EXPECT_TRUE(bytes.contains("\"soundVolume\": 0.8,")) << bytes.constData();
    // lastSavedAt is stored as seconds from 2001-01-01 00:00 UTC: 86400 for the day plus 1.5 gives
    // 86401.5. The float volume 0.8f must come out as 0.8, not as the longer expansion of its
    // widened double.
    EXPECT_TRUE(bytes.contains("\"lastSavedAt\": 86401.5,")) << bytes.constData();
    // An indented key after a newline shows the output is pretty-printed rather than compact.
    EXPECT_TRUE(bytes.contains("\n    \"")) << "pretty-printed";
}

TEST(PetStateJson, OlderSpeciesNamesAreWrittenBackInTheCurrentForm)
{
    QJsonObject o = requiredOnly();
    // A legacy species name: decoding maps it to the current species and re-encoding writes the
    // current raw value.
    o["species"] = "kuro";
    const auto pet = PetState::fromJson(o);
    EXPECT_EQ(pet->species(), PetSpecies::puppetShadow);
    EXPECT_TRUE(StorageService::encode(*pet).contains("\"species\": \"puppetShadow\""));
}

TEST(PetStateJson, AMissingKeyOfAPetFailsTheWholeDocument)
{
    for (const char* key : {"species", "name", "level", "totalFocusMinutes"}) {
        QJsonObject o = requiredOnly();
        o.remove(QString::fromLatin1(key));
        // Any one of these keys being absent makes fromJson throw instead of defaulting.
        EXPECT_THROW(PetState::fromJson(o), JsonDecodeError) << key;
    }
}

// One bad value costs its own field only: it takes the default (or is clamped) and the pet is kept.
TEST(PetStateJson, BadValuesTakeTheirDefaultsAndKeepThePet)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Each case overwrites one fixture key and states what the field must become. The cases show
    // the rules. Wrong types take the default, yet a numeric string such as "85" is read as a
    // number. Values past a bound are clamped: hunger to 100, energy and experience to 0, level to
    // 1 or the qint64 maximum, volume to 1. A fractional level truncates. A list keeps only its
    // string elements, and a lone string becomes a one-element list. The integer 1 is not a bool.
    const struct
    {
        const char* key;
        QJsonValue value;
        std::function<bool(const PetState&)> holds;
    } cases[] = {
        {"name", QJsonValue::Null, [](const PetState& p) { return p.name() == u"Milo"; }},
        {"species", 2, [](const PetState& p) { return p.species() == PetSpecies::puppetCat; }},
        {"hunger", "85", [](const PetState& p) { return p.hunger() == 85; }},
        {"hunger", 1e308, [](const PetState& p) { return p.hunger() == 100; }},
        {"energy", -5, [](const PetState& p) { return p.energy() == 0; }},
        {"level", 3.5, [](const PetState& p) { return p.level() == 3; }},
        {"level", 1e30, [](const PetState& p) { return p.level() == kMax; }},
        {"level", -4, [](const PetState& p) { return p.level() == 1; }},
        {"experience", -1e300, [](const PetState& p) { return p.experience() == 0; }},
        {"coins", true, [](const PetState& p) { return p.coins() == 50; }},
        {"coins", -7, [](const PetState& p) { return p.coins() == 0; }},
        {"unlockedAccessoryIds", QJsonArray{"none", 5, "crown"},
         [](const PetState& p) { return p.unlockedAccessoryIds() == QStringList{"none", "crown"}; }},
        {"unlockedAccessoryIds", "none", [](const PetState& p) { return p.unlockedAccessoryIds() == QStringList{"none"}; }},
        {"isGhostMode", 1, [](const PetState& p) { return !p.isGhostMode(); }},
        {"language", "EN", [](const PetState& p) { return p.language() == AppLanguage::en; }},
        {"language", 3, [](const PetState& p) { return p.language() == AppLanguage::en; }},
        {"soundVolume", 1e308, [](const PetState& p) { return p.soundVolume() == 1.0f; }},
        {"soundVolume", "loud", [](const PetState& p) { return p.soundVolume() == 0.8f; }},
        {"lastSavedAt", "yesterday", [](const PetState& p) { return p.lastSavedAt().isValid(); }},
        {"dailyStats", "today", [](const PetState& p) { return p.dailyStats().currentStreak == 1; }},
        {"dailyStats", QJsonObject{{"dateString", "2026-01-01"}, {"hydrationCount", -3}, {"currentStreak", 1e300}},
         [](const PetState& p) {
             // Inside a nested dailyStats each counter follows the same rules: the negative
             // hydration count clamps to 0, the huge streak clamps to the qint64 maximum, and
             // absent counters take their defaults.
             const DailyStats s = p.dailyStats();
             return s.dateString == u"2026-01-01" && s.hydrationCount == 0 && s.currentStreak == kMax &&
                    s.pomodoroSessions == 0 && !s.isBonusClaimed;
         }},
    };
    // Every case starts from a fresh fixture, so exactly one key differs.
    for (const auto& c : cases) {
        QJsonObject o = requiredOnly();
        o[QString::fromLatin1(c.key)] = c.value;
        std::unique_ptr<PetState> pet;
        // ASSERT rather than EXPECT: on a throw the test returns here, so the dereferences below
        // never meet a null pet.
        ASSERT_NO_THROW(pet = PetState::fromJson(o)) << c.key;
        // The value is wrapped in an array because QJsonDocument serialises only objects and
        // arrays; this prints it on failure.
        EXPECT_TRUE(c.holds(*pet)) << c.key << " = " << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
        // The rest of the pet is kept.
        if (QString::fromLatin1(c.key) != u"name") {
            EXPECT_EQ(pet->name(), u"Bari") << c.key;
        }
        if (QString::fromLatin1(c.key) != u"coins") {
            EXPECT_EQ(pet->coins(), 120) << c.key;
        }
    }

    // Null optional keys take their defaults; unknown keys are ignored.
    QJsonObject lenient = requiredOnly();
    // A null optional key is treated like an absent one and takes its default.
    lenient["language"] = QJsonValue::Null;
    lenient["dailyStats"] = QJsonValue::Null;
    lenient["someFutureKey"] = 42;
    // A whole-number double is accepted as the integer level.
    lenient["level"] = 4.0;
    // A date far outside the date type's range is still a date.
    lenient["lastSavedAt"] = 1e300;
    const auto pet = PetState::fromJson(lenient);
    EXPECT_EQ(pet->language(), AppLanguage::en);
    EXPECT_EQ(pet->level(), 4);
    EXPECT_TRUE(pet->lastSavedAt().isValid());
    // 1e300 seconds lies past the year 9999, yet the result stays a valid date later than that
    // rather than wrapping or turning invalid.
    EXPECT_GT(pet->lastSavedAt(), QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC));
}

// Literals no double holds, and the NaN and Infinity words, cost only their field too.
TEST(PetStateJson, UnreadableNumberLiteralsCostOnlyTheirField)
{
    // Each literal is outside double's range or outside strict JSON, so QJsonObject cannot hold it
    // and it is spliced into the text instead.
    for (const char* literal : {"1e400", "-1e400", "NaN", "Infinity", "-Infinity"}) {
        QByteArray text = QJsonDocument(requiredOnly()).toJson();
        // The inserted note holds the same words inside a string, so decoding is also checked
        // where they are plain text and must be left alone.
        text.replace("\"coins\": 120", "\"coins\": 120, \"soundVolume\": " + QByteArray(literal) + ", \"note\": \"1e400 NaN\"");
        std::unique_ptr<PetState> pet;
        ASSERT_NO_THROW(pet = StorageService::decode(text)) << literal;
        // The unreadable volume falls back to its 0.8 default, while coins on one side and level
        // elsewhere in the text prove that the neighbouring fields were kept.
        EXPECT_EQ(pet->soundVolume(), 0.8f) << literal;
        EXPECT_EQ(pet->coins(), 120) << literal;
        EXPECT_EQ(pet->level(), 3) << literal;
    }
}

// Names are bounded to 64 characters, cut between characters, whatever they are made of.
TEST(PetStateJson, NamesAreBoundedWithoutSplittingACharacter)
{
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character
    const QString accented = QStringLiteral("e\u0301");                                   // one character
    // Label shown on failure, the name as stored, and the result expected from boundedName.
    const struct
    {
        const char* name;
        QString stored;
        QString expected;
    } cases[] = {
        {"short", QStringLiteral("Bari"), QStringLiteral("Bari")},
        {"megabyte", QString(1 << 20, u'a'), QString(64, u'a')},
        {"emojiFamilies", family.repeated(100), family.repeated(64).left(PetState::kMaxNameUnits / family.size() * family.size())},
        {"accentedLetters", accented.repeated(100), accented.repeated(64)},
        {"emojiAsTheLastCharacter", QString(63, u'a') + family, QString(63, u'a') + family},
        // One "character" of a letter and endless combining marks, longer than the bound: dropped whole.
        {"endlessMarks", QStringLiteral("a") + QString(1000, QChar(0x0301)), QString()},
    };
    // Two limits show here: at most 64 characters (user-perceived, so a family sequence or a
    // letter with its accent counts once) and at most kMaxNameUnits UTF-16 units. Every result
    // must satisfy the unit bound, so 63 letters plus one family fit. Families are cut to the
    // whole ones that fit in kMaxNameUnits units. A single character longer than that bound leaves
    // nothing.
    for (const auto& c : cases) {
        const QString bounded = PetState::boundedName(c.stored);
        EXPECT_EQ(bounded, c.expected) << c.name;
        EXPECT_LE(bounded.size(), PetState::kMaxNameUnits) << c.name;
    }

    QJsonObject stored = requiredOnly();
    // A name of 900000 units in stored JSON is cut by the same rule during decoding.
    stored["name"] = QString(900000, u'x');
    EXPECT_EQ(PetState::fromJson(stored)->name(), QString(64, u'x'));
}

// A name is one line: each run of line breaks becomes one space, also in a name stored with them.
TEST(PetStateJson, NamesAreOneLine)
{
    // \n, \r, \r\n, U+2028, U+2029 and U+0085 all count as breaks. A run such as \r\n\r\n becomes
    // one space, leading and trailing breaks also become spaces, and spaces and tabs beside a
    // break are kept.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Sir Reginald\nWhiskerton"), QStringLiteral("Sir Reginald Whiskerton")},
        {QStringLiteral("Sir Reginald\r\n\r\nWhiskerton\n"), QStringLiteral("Sir Reginald Whiskerton ")},
        {QStringLiteral("\rMo\u2028chi\u2029\u0085Kopi"), QStringLiteral(" Mo chi Kopi")},
        {QStringLiteral("Mo \n chi\t"), QStringLiteral("Mo   chi\t")},
    };
    for (const auto& [name, line] : cases)
        EXPECT_EQ(PetState::oneLineName(name), line) << name.toStdString();

    QJsonObject stored = requiredOnly();
    stored["name"] = QStringLiteral("Sir Reginald\r\nWhiskerton");
    // Decoding folds the stored line breaks in the same way.
    EXPECT_EQ(PetState::fromJson(stored)->name(), QStringLiteral("Sir Reginald Whiskerton"));
}

TEST(PetStateJson, GarbageBytesNeverCrash)
{
    const QByteArray full = QByteArray(kRequiredOnly);
    // Blank input, a top-level null, array or string, a truncated object, invalid UTF-8, raw
    // control bytes and a nesting of 100000 brackets must each be refused with JsonDecodeError.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("   "),
        QByteArray("null"),
        QByteArray("[1,2,3]"),
        QByteArray("\"just a string\""),
        full.left(full.size() / 2),
        QByteArray(R"({"species": "puppetCat", "name": "\xff\xfe bad utf8"})"),
        QByteArray("\x00\x01\x02\x03", 4),
        QByteArray(100000, '['),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(StorageService::decode(bytes), JsonDecodeError) << bytes.left(40).toStdString();
}

TEST(PetStateJson, NonFiniteValuesCannotBeEncoded)
{
    PetState pet;
    // The setters accept NaN and infinity unchecked; encode is where they are refused, with
    // JsonEncodeError, since JSON has no number for them.
    pet.setHunger(std::nan(""));
    EXPECT_THROW(StorageService::encode(pet), JsonEncodeError);
    PetState loud;
    loud.setSoundVolume(INFINITY);
    EXPECT_THROW(StorageService::encode(loud), JsonEncodeError);
}
