#pragma once

#include "core/models/AccessoryItem.h"
#include "core/models/AppLanguage.h"
#include "core/models/DailyStats.h"
#include "core/models/EvolutionStage.h"
#include "core/models/FoodItem.h"
#include "core/models/PetSpecies.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class Clock;

// The initialiser's arguments; a default-constructed Params makes a fresh pet.
struct PetStateParams
{
    PetSpecies species = PetSpecies::puppetCat;
    QString name = QStringLiteral("Milo");
    double hunger = 85;
    double happiness = 85;
    double energy = 90;
    qint64 level = 1;
    double experience = 0;
    qint64 coins = 50;
    QString equippedAccessoryId = QStringLiteral("none");
    QStringList unlockedAccessoryIds{QStringLiteral("none")};
    qint64 totalFocusMinutes = 0;
    bool hasCompletedOnboarding = false;
    AppLanguage language = AppLanguage::en;
    bool isSoundEnabled = true;
    float soundVolume = 0.8f;
    bool isGlobalHotkeysEnabled = true;
    bool isMusicReactionEnabled = true;
    // Unset: a new day's counters, dated today.
    std::optional<DailyStats> dailyStats = std::nullopt;
};

// What a pet state reaches outside itself. Every member is optional.
struct PetStateEnvironment
{
    // "Now" for a fresh pet's dates and a written document's save time; the system clock when unset.
    const Clock* clock = nullptr;
    // Told the language on every construction and every language change.
    std::function<void(AppLanguage)> applyLanguage = nullptr;
    // Asked for the species atlas on every species change (construction loads none).
    std::function<void(PetSpecies)> loadSpeciesAtlas = nullptr;
};

// The one persistent pet model. Main thread only.
//
// Every assignment of a published field announces itself, even of an equal value, in the order of
// `publish` (core/util/Observable.h): store, the field's hook, <field>Changed(value) where the field has
// one, changed().
class PetState : public QObject
{
    Q_OBJECT
public:
    using Params = PetStateParams;
    using Environment = PetStateEnvironment;

    // Also sets the interface language to `params.language`; loads no atlas.
    explicit PetState(const Params& params = Params{}, Environment environment = {}, QObject* parent = nullptr);

    // JSON form. toJson throws JsonEncodeError. fromJson throws JsonDecodeError (and builds nothing) only
    // when one of the eleven keys every pet has is missing; a value of the wrong type or out of range takes
    // its default or is clamped.
    QJsonObject toJson() const;
    static std::unique_ptr<PetState> fromJson(const QJsonObject& object, Environment environment = {});

    // --- published fields ---
    PetSpecies species() const { return m_species; }
    QString name() const { return m_name; }
    double hunger() const { return m_hunger; }
    double happiness() const { return m_happiness; }
    double energy() const { return m_energy; }
    qint64 level() const { return m_level; }
    double experience() const { return m_experience; }
    qint64 coins() const { return m_coins; }
    QString equippedAccessoryId() const { return m_equippedAccessoryId; }
    QStringList unlockedAccessoryIds() const { return m_unlockedAccessoryIds; }
    qint64 totalFocusMinutes() const { return m_totalFocusMinutes; }
    bool isGhostMode() const { return m_isGhostMode; }
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    AppLanguage language() const { return m_language; }
    bool isSoundEnabled() const { return m_isSoundEnabled; }
    float soundVolume() const { return m_soundVolume; }
    bool isGlobalHotkeysEnabled() const { return m_isGlobalHotkeysEnabled; }
    bool isMusicReactionEnabled() const { return m_isMusicReactionEnabled; }
    DailyStats dailyStats() const { return m_dailyStats; }
    QDateTime lastSavedAt() const { return m_lastSavedAt; }

    void setSpecies(PetSpecies value);
    void setName(const QString& value);
    void setHunger(double value);
    void setHappiness(double value);
    void setEnergy(double value);
    void setLevel(qint64 value);
    void setExperience(double value);
    void setCoins(qint64 value);
    void setEquippedAccessoryId(const QString& value);
    void setUnlockedAccessoryIds(const QStringList& value);
    void setTotalFocusMinutes(qint64 value);
    void setIsGhostMode(bool value);
    void setHasCompletedOnboarding(bool value);
    void setLanguage(AppLanguage value);
    void setIsSoundEnabled(bool value);
    void setSoundVolume(float value);
    void setIsGlobalHotkeysEnabled(bool value);
    void setIsMusicReactionEnabled(bool value);
    void setDailyStats(const DailyStats& value);
    void setLastSavedAt(const QDateTime& value);

    // --- care rules ---
    EvolutionStage stage() const { return stageForLevel(m_level); }
    // A level below 1 (only a hand-edited one) counts as 1.
    double maxExperience() const { return double(std::max<qint64>(m_level, 1)) * 100.0; }
    bool isPouting() const { return m_hunger < 20 || m_happiness < 20; }
    bool isExhausted() const { return m_energy < 15; }

    void tickDecay(double seconds);
    void addExperience(double amount);
    void addXP(qint64 amount) { addExperience(double(amount)); }
    // Every reward goes through these: experience first, then coins; the balance saturates at its edges.
    void grantReward(qint64 xp, qint64 coins);
    void addCoins(qint64 amount);
    // Takes `price` when the balance covers it; false (and nothing taken) otherwise.
    bool spendCoins(qint64 price);
    // The name cut to at most kMaxNameCharacters characters (and kMaxNameUnits UTF-16 units), never inside
    // a character. Names are bounded where they are typed and where they are decoded.
    static QString boundedName(const QString& name);
    // The name on one line: each run of line breaks (CR, LF and the other Unicode ones) becomes one space.
    // Names are made so where they are typed and where they are decoded.
    static QString oneLineName(const QString& name);
    static constexpr int kMaxNameCharacters = 64;
    static constexpr qsizetype kMaxNameUnits = 256;
    // A need as the whole number shown for it: truncated toward zero, within 0 to 100 (NaN shows as 0).
    static qint64 shownNeed(double value);
    bool feed(const FoodItem& food);
    void feed(double foodValue);
    void pet();
    void addFocusMinutes(qint64 minutes);
    bool buyAccessory(const AccessoryItem& item);
    void unequipAccessory();
    void rewardMinigame(qint64 score, qint64 earnedCoins);
    void restTick(double seconds);
    void resetForNewAdoption();

    void adopt(PetSpecies species, const QString& name);

Q_SIGNALS:
    void changed();

    void speciesChanged(PetSpecies value);
    void nameChanged(const QString& value);
    void hungerChanged(double value);
    void happinessChanged(double value);
    void energyChanged(double value);
    void levelChanged(qint64 value);
    void experienceChanged(double value);
    void coinsChanged(qint64 value);
    void equippedAccessoryIdChanged(const QString& value);
    void unlockedAccessoryIdsChanged(const QStringList& value);
    void isGhostModeChanged(bool value);
    void languageChanged(AppLanguage value);
    void isSoundEnabledChanged(bool value);
    void isGlobalHotkeysEnabledChanged(bool value);
    void isMusicReactionEnabledChanged(bool value);

private:
    template <typename T, typename Arg> void assign(T& field, const T& value, void (PetState::*signal)(Arg));
    template <typename T, typename Arg, typename Hook>
    void assign(T& field, const T& value, void (PetState::*signal)(Arg), Hook&& hook);
    const Clock& clock() const;
    // changed() without a field.
    void notifyChanged();
    void levelUp();

    Environment m_environment;

    PetSpecies m_species = PetSpecies::puppetCat;
    QString m_name;
    double m_hunger = 0;
    double m_happiness = 0;
    double m_energy = 0;
    qint64 m_level = 1;
    double m_experience = 0;
    qint64 m_coins = 0;
    QString m_equippedAccessoryId;
    QStringList m_unlockedAccessoryIds;
    qint64 m_totalFocusMinutes = 0;
    bool m_isGhostMode = false;
    bool m_hasCompletedOnboarding = false;
    AppLanguage m_language = AppLanguage::en;
    bool m_isSoundEnabled = true;
    float m_soundVolume = 0.8f;
    bool m_isGlobalHotkeysEnabled = true;
    bool m_isMusicReactionEnabled = true;
    DailyStats m_dailyStats;
    QDateTime m_lastSavedAt;
};
