/*
 * Holds the pet's needs, progress, coins, accessories and settings as an observable object,
 * applies the care rules that change them, and converts it to and from a stored JSON object. Every
 * change goes through publish, given the field's signal where it has one; species and language
 * changes also call environment hooks to load an atlas or apply the interface language. fromJson
 * checks eleven required keys, reads each field leniently, then builds the state through the
 * constructor and two setters. Care actions combine coin spending, needs kept within 100, and
 * addExperience, which may level up through levelUp.
 */
#include "PetState.h"

#include "core/models/JsonCoding.h"
#include "core/util/Clock.h"
#include "core/util/Observable.h"
#include "core/util/Saturating.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Widest reference-date value whose milliseconds still fit the date type.
constexpr double kMaxDateSeconds = 9.0e15 / 1000.0;

// Levels one grant passes one by one at most; only hand-edited stored values come near it.
constexpr int kMaxLevelUpsPerGrant = 1000;

} // namespace

PetState::PetState(const Params& p, Environment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    // Defaults: the fields that are not all initialiser arguments.
    m_isGhostMode = false;
    m_hasCompletedOnboarding = false;
    m_lastSavedAt = clock().now();
    // Plain stores: no hooks (construction loads no atlas).
    m_species = p.species;
    m_name = p.name;
    m_hunger = p.hunger;
    m_happiness = p.happiness;
    m_energy = p.energy;
    m_level = p.level;
    m_experience = p.experience;
    m_coins = p.coins;
    m_equippedAccessoryId = p.equippedAccessoryId;
    m_unlockedAccessoryIds = p.unlockedAccessoryIds;
    m_totalFocusMinutes = p.totalFocusMinutes;
    m_hasCompletedOnboarding = p.hasCompletedOnboarding;
    m_language = p.language;
    // Through the setters.
    setIsSoundEnabled(p.isSoundEnabled);
    setSoundVolume(p.soundVolume);
    setIsGlobalHotkeysEnabled(p.isGlobalHotkeysEnabled);
    setIsMusicReactionEnabled(p.isMusicReactionEnabled);
    // Without stored stats, today's date comes from the same clock, so an injected clock decides
    // which day the new stats start on.
    setDailyStats(p.dailyStats ? *p.dailyStats : DailyStats{DailyStats::todayDateString(clock().now())});
    // Language: every construction sets the interface language.
    if (m_environment.applyLanguage)
        m_environment.applyLanguage(p.language);
}

const Clock& PetState::clock() const
{
    // Falls back to the system clock when the environment supplies none, and fromJson repeats this
    // choice before any state exists.
    return m_environment.clock ? *m_environment.clock : Clock::system();
}

template <typename T, typename Arg, typename Hook>
void PetState::assign(T& field, const T& value, void (PetState::*signal)(Arg), Hook&& hook)
{
    // A copy: `value` may alias the field.
    publish(this, field, T(value), signal, hook);
}

void PetState::notifyChanged()
{
    Q_EMIT changed();
}

template <typename T, typename Arg> void PetState::assign(T& field, const T& value, void (PetState::*signal)(Arg))
{
    // Signalled fields with no side effect use an empty hook.
    assign(field, value, signal, [] {});
}

void PetState::setSpecies(PetSpecies value)
{
    // Construction stores m_species directly and loads no atlas, so only this setter and adopt
    // reach loadSpeciesAtlas.
    publish(this, m_species, value, &PetState::speciesChanged, [this] {
        if (m_environment.loadSpeciesAtlas)
            m_environment.loadSpeciesAtlas(m_species);
    });
}

void PetState::setLanguage(AppLanguage value)
{
    publish(this, m_language, value, &PetState::languageChanged, [this] {
        if (m_environment.applyLanguage)
            m_environment.applyLanguage(m_language);
    });
}

// Signalled setter: hands the field, a copy of the value and the field's own signal to assign.
#define NOOK_PLAIN_SETTER(Setter, Type, member, signal)                                                                \
    void PetState::Setter(Type value)                                                                                  \
    {                                                                                                                  \
        assign(member, value, &PetState::signal);                                                                      \
    }

// A field without a signal of its own.
#define NOOK_QUIET_SETTER(Setter, Type, member)                                                                        \
    void PetState::Setter(Type value)                                                                                  \
    {                                                                                                                  \
        publish(this, member, std::decay_t<Type>(value));                                                              \
    }

// The five quiet fields (focus minutes, onboarding, volume, daily stats, save time) have no signal
// of their own, so code that must announce them calls notifyChanged, as resetForNewAdoption and
// adopt do.
NOOK_PLAIN_SETTER(setName, const QString&, m_name, nameChanged)
NOOK_PLAIN_SETTER(setHunger, double, m_hunger, hungerChanged)
NOOK_PLAIN_SETTER(setHappiness, double, m_happiness, happinessChanged)
NOOK_PLAIN_SETTER(setEnergy, double, m_energy, energyChanged)
NOOK_PLAIN_SETTER(setLevel, qint64, m_level, levelChanged)
NOOK_PLAIN_SETTER(setExperience, double, m_experience, experienceChanged)
NOOK_PLAIN_SETTER(setCoins, qint64, m_coins, coinsChanged)
NOOK_PLAIN_SETTER(setEquippedAccessoryId, const QString&, m_equippedAccessoryId, equippedAccessoryIdChanged)
NOOK_PLAIN_SETTER(setUnlockedAccessoryIds, const QStringList&, m_unlockedAccessoryIds, unlockedAccessoryIdsChanged)
NOOK_QUIET_SETTER(setTotalFocusMinutes, qint64, m_totalFocusMinutes)
NOOK_PLAIN_SETTER(setIsGhostMode, bool, m_isGhostMode, isGhostModeChanged)
NOOK_QUIET_SETTER(setHasCompletedOnboarding, bool, m_hasCompletedOnboarding)
NOOK_PLAIN_SETTER(setIsSoundEnabled, bool, m_isSoundEnabled, isSoundEnabledChanged)
NOOK_QUIET_SETTER(setSoundVolume, float, m_soundVolume)
NOOK_PLAIN_SETTER(setIsGlobalHotkeysEnabled, bool, m_isGlobalHotkeysEnabled, isGlobalHotkeysEnabledChanged)
NOOK_PLAIN_SETTER(setIsMusicReactionEnabled, bool, m_isMusicReactionEnabled, isMusicReactionEnabledChanged)
NOOK_QUIET_SETTER(setDailyStats, const DailyStats&, m_dailyStats)
NOOK_QUIET_SETTER(setLastSavedAt, const QDateTime&, m_lastSavedAt)

#undef NOOK_PLAIN_SETTER
#undef NOOK_QUIET_SETTER

// ---------------------------------------------------------------------------------------------------------------
// JSON

QJsonObject PetState::toJson() const
{
    QJsonObject o;
    o.insert(u"species"_s, rawValue(m_species));
    o.insert(u"name"_s, m_name);
    // Each double passes encodableDouble, so a NaN or infinite need throws JsonEncodeError naming
    // its key instead of writing invalid JSON.
    o.insert(u"hunger"_s, encodableDouble(m_hunger, "hunger"));
    o.insert(u"happiness"_s, encodableDouble(m_happiness, "happiness"));
    o.insert(u"energy"_s, encodableDouble(m_energy, "energy"));
    o.insert(u"level"_s, m_level);
    o.insert(u"experience"_s, encodableDouble(m_experience, "experience"));
    o.insert(u"coins"_s, m_coins);
    o.insert(u"equippedAccessoryId"_s, m_equippedAccessoryId);
    o.insert(u"unlockedAccessoryIds"_s, QJsonArray::fromStringList(m_unlockedAccessoryIds));
    o.insert(u"totalFocusMinutes"_s, m_totalFocusMinutes);
    o.insert(u"isGhostMode"_s, m_isGhostMode);
    o.insert(u"hasCompletedOnboarding"_s, m_hasCompletedOnboarding);
    // The document carries the time it was written; the field itself is left alone.
    o.insert(u"lastSavedAt"_s, referenceSeconds(clock().now()));
    o.insert(u"language"_s, rawValue(m_language));
    o.insert(u"isSoundEnabled"_s, m_isSoundEnabled);
    // Written through its shortest float decimal, so 0.8f is stored as 0.8.
    o.insert(u"soundVolume"_s, encodableDouble(shortestDoubleOf(m_soundVolume), "soundVolume"));
    o.insert(u"isGlobalHotkeysEnabled"_s, m_isGlobalHotkeysEnabled);
    o.insert(u"isMusicReactionEnabled"_s, m_isMusicReactionEnabled);
    o.insert(u"dailyStats"_s, m_dailyStats.toJson());
    return o;
}

std::unique_ptr<PetState> PetState::fromJson(const QJsonObject& object, Environment environment)
{
    // No context is given, so error paths are bare key names.
    const JsonObjectReader in(object);
    // The eleven keys a pet always has must be there; a value of the wrong type or out of range takes the
    // field's default, or is clamped, so that one bad field never costs the rest of the pet.
    for (const char* key : {"species", "name", "hunger", "happiness", "energy", "level", "experience", "coins",
                            "equippedAccessoryId", "unlockedAccessoryIds", "totalFocusMinutes"})
        in.requireKey(QString::fromLatin1(key));
    const Params defaults;
    constexpr qint64 kMaxInt = std::numeric_limits<qint64>::max();
    constexpr double kMaxDouble = std::numeric_limits<double>::max();
    Params p;
    // A non-string species keeps the Params default; any string, even an unknown one, goes through
    // decodePetSpecies and so becomes at worst the cat.
    if (const QJsonValue species = object.value(u"species"_s); species.isString())
        p.species = decodePetSpecies(species.toString());
    // Line breaks are collapsed before the length bound, so "A\r\nB" becomes "A B" and the space
    // counts toward the limit.
    p.name = boundedName(oneLineName(in.stringOr(u"name"_s, defaults.name)));
    p.hunger = in.numberIn(u"hunger"_s, 0, 100, defaults.hunger);
    p.happiness = in.numberIn(u"happiness"_s, 0, 100, defaults.happiness);
    p.energy = in.numberIn(u"energy"_s, 0, 100, defaults.energy);
    // A level below 1 becomes 1 and a fractional one is truncated: 0 gives 1 and 3.9 gives 3.
    p.level = in.integerIn(u"level"_s, 1, kMaxInt, defaults.level);
    p.experience = in.numberIn(u"experience"_s, 0, kMaxDouble, defaults.experience);
    p.coins = in.integerIn(u"coins"_s, 0, kMaxInt, defaults.coins);
    p.equippedAccessoryId = in.stringOr(u"equippedAccessoryId"_s, defaults.equippedAccessoryId);
    p.unlockedAccessoryIds = in.stringsOr(u"unlockedAccessoryIds"_s, defaults.unlockedAccessoryIds);
    p.totalFocusMinutes = in.integerIn(u"totalFocusMinutes"_s, 0, kMaxInt, defaults.totalFocusMinutes);

    // Applied only after construction, since the constructor always starts with ghost mode off.
    const bool ghost = in.boolOr(u"isGhostMode"_s, false);
    // A missing or non-boolean value counts as completed, unlike the other booleans, which fall
    // back to the Params defaults.
    p.hasCompletedOnboarding = in.boolOr(u"hasCompletedOnboarding"_s, true);
    QDateTime lastSaved = (environment.clock ? *environment.clock : Clock::system()).now();
    // A date beyond what the date type holds is kept at its edge; the field is informational only.
    if (object.value(u"lastSavedAt"_s).isDouble())
        lastSaved = fromReferenceSeconds(in.numberIn(u"lastSavedAt"_s, -kMaxDateSeconds, kMaxDateSeconds, 0));
    // An unknown or non-string language gives the default language.
    p.language = appLanguageFromRawValue(in.stringOr(u"language"_s, QString())).value_or(defaults.language);
    p.isSoundEnabled = in.boolOr(u"isSoundEnabled"_s, defaults.isSoundEnabled);
    // Clamped to [0, 1], so 1.5 gives full volume and -0.2 gives silence.
    p.soundVolume = float(in.numberIn(u"soundVolume"_s, 0, 1, double(defaults.soundVolume)));
    p.isGlobalHotkeysEnabled = in.boolOr(u"isGlobalHotkeysEnabled"_s, defaults.isGlobalHotkeysEnabled);
    p.isMusicReactionEnabled = in.boolOr(u"isMusicReactionEnabled"_s, defaults.isMusicReactionEnabled);
    // Anything but an object leaves dailyStats unset, and the constructor then starts fresh stats
    // for today.
    if (const QJsonValue stats = object.value(u"dailyStats"_s); stats.isObject())
        p.dailyStats = DailyStats::fromJson(stats.toObject());

    // Construction calls applyLanguage with the decoded language.
    auto state = std::make_unique<PetState>(p, std::move(environment));
    state->setIsGhostMode(ghost);
    state->setLastSavedAt(lastSaved);
    return state;
}

// ---------------------------------------------------------------------------------------------------------------
// Care rules

void PetState::tickDecay(double seconds)
{
    // Every 150 seconds take 1 from hunger, 0.8 from happiness and 0.5 from energy, each floored
    // at 0; 300 seconds takes 2, 1.6 and 1.
    const double r = seconds / 150.0;
    setHunger(std::max(0.0, m_hunger - r * 1.0));
    setHappiness(std::max(0.0, m_happiness - r * 0.8));
    setEnergy(std::max(0.0, m_energy - r * 0.5));
}

void PetState::addExperience(double amount)
{
    setExperience(m_experience + amount);
    // Hand-edited amounts would take ages, or forever, to level through: a grant passes a bounded number of
    // levels, and stops at once when a level's share no longer changes a huge or infinite amount.
    for (int levelUps = 0; levelUps < kMaxLevelUpsPerGrant && m_experience >= maxExperience(); ++levelUps) {
        // If maxExperience() were 100 and experience 130, rest is 30 and the pet levels once; a
        // threshold too small to change an enormous value leaves rest equal to it.
        const double rest = m_experience - maxExperience();
        if (rest == m_experience || m_level == std::numeric_limits<qint64>::max())
            break;
        setExperience(rest);
        levelUp();
    }
}

void PetState::grantReward(qint64 xp, qint64 coins)
{
    // Experience goes through addXP before coins are added.
    addXP(xp);
    addCoins(coins);
}

void PetState::addCoins(qint64 amount)
{
    setCoins(saturatingAdd(m_coins, amount));
}

bool PetState::spendCoins(qint64 price)
{
    // An unaffordable price returns false with coins unchanged: with 20 coins a price of 25 fails.
    if (m_coins < price)
        return false;
    setCoins(saturatingSub(m_coins, price));
    return true;
}

QString PetState::boundedName(const QString& name)
{
    // Whether a boundary at or before kMaxNameUnits is one depends on the text up to one unit past it only.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name.left(kMaxNameUnits + 1));
    qsizetype end = 0;
    // Stops after kMaxNameCharacters characters, at the end of the name, or when the next boundary
    // lies beyond kMaxNameUnits units; an empty name gives an empty string.
    for (int count = 0; count < kMaxNameCharacters && end < name.size(); ++count) {
        const qsizetype next = characters.toNextBoundary();
        // One character may be a long run of combining marks: the length in units is bounded too.
        if (next < 0 || next > kMaxNameUnits)
            break;
        end = next;
    }
    return name.left(end);
}

QString PetState::oneLineName(const QString& name)
{
    // Each run of line breaks becomes a single space, so "A\n\nB" gives "A B"; tabs are left
    // alone.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]+"));
    QString line = name;
    return line.replace(lineBreaks, QStringLiteral(" "));
}

qint64 PetState::shownNeed(double value)
{
    // Clamps to [0, 100], then truncates: 99.9 shows as 99, and a NaN shows as 0 because fmax
    // returns the other argument.
    return qint64(std::fmin(std::fmax(value, 0.0), 100.0));
}

void PetState::levelUp()
{
    // A stored level below 1 is lifted to 1 before the increment.
    setLevel(saturatingAdd(std::max<qint64>(m_level, 1), 1));
    setCoins(saturatingAdd(m_coins, 25));
    // Each level adds 25 coins and 20 hunger, and fills happiness and energy.
    setHunger(std::min(100.0, m_hunger + 20));
    setHappiness(100);
    setEnergy(100);
}

bool PetState::feed(const FoodItem& food)
{
    // Unaffordable food changes nothing and returns false.
    if (!spendCoins(food.cost))
        return false;
    setHunger(std::min(100.0, m_hunger + food.hungerBonus));
    setHappiness(std::min(100.0, m_happiness + food.happinessBonus));
    // Energy is also floored at 0, so a negative energyBonus cannot push it below zero.
    setEnergy(std::min(100.0, std::max(0.0, m_energy + food.energyBonus)));
    addExperience(15);
    return true;
}

// Free feeding: happiness rises by 0.4 of the food value, so 25 gives +25 hunger, +10 happiness
// and 10 experience.
void PetState::feed(double foodValue)
{
    setHunger(std::min(100.0, m_hunger + foodValue));
    setHappiness(std::min(100.0, m_happiness + foodValue * 0.4));
    addExperience(10);
}

void PetState::pet()
{
    setHappiness(std::min(100.0, m_happiness + 8));
    addExperience(5);
}

void PetState::addFocusMinutes(qint64 minutes)
{
    setTotalFocusMinutes(saturatingAdd(m_totalFocusMinutes, minutes));
    // 25 minutes adds 25 focus minutes, 50 coins and 100 experience, and takes 7.5 energy.
    setCoins(saturatingAdd(m_coins, saturatingMul(2, minutes)));
    addExperience(4.0 * double(minutes));
    setEnergy(std::max(0.0, m_energy - double(minutes) * 0.3));
}

bool PetState::buyAccessory(const AccessoryItem& item)
{
    // An already unlocked accessory is equipped again at no cost.
    if (m_unlockedAccessoryIds.contains(item.id)) {
        setEquippedAccessoryId(item.id);
        return true;
    }
    if (!spendCoins(item.cost))
        return false;
    // A new list is built rather than appended in place, so the setter receives it as a changed
    // value.
    setUnlockedAccessoryIds(m_unlockedAccessoryIds + QStringList{item.id});
    setEquippedAccessoryId(item.id);
    return true;
}

void PetState::unequipAccessory()
{
    // "none" is the id that stands for no accessory.
    setEquippedAccessoryId(u"none"_s);
}

void PetState::rewardMinigame(qint64 score, qint64 earnedCoins)
{
    addCoins(earnedCoins);
    // Happiness gains 2 per score point up to 30: a score of 12 adds 24, and a score of 20 adds
    // 30.
    setHappiness(std::min(100.0, m_happiness + double(std::min<qint64>(30, saturatingMul(2, score)))));
    addExperience(3.0 * double(score));
}

void PetState::restTick(double seconds)
{
    // One energy point per 30 seconds, capped at 100; 90 seconds adds 3.
    setEnergy(std::min(100.0, m_energy + seconds / 30.0));
}

void PetState::resetForNewAdoption()
{
    // Only the onboarding flag is cleared; needs, level and coins stay as they are.
    setHasCompletedOnboarding(false);
    // The flag has no signal of its own, so changed() announces the reset.
    notifyChanged();
}

void PetState::adopt(PetSpecies species, const QString& name)
{
    // Level, experience, coins and accessories carry over; only species, name, needs and
    // onboarding change.
    setSpecies(species);
    setName(name);
    setHunger(100);
    setHappiness(100);
    setEnergy(100);
    setHasCompletedOnboarding(true);
    if (m_environment.loadSpeciesAtlas)
        m_environment.loadSpeciesAtlas(species);
    notifyChanged();
}
