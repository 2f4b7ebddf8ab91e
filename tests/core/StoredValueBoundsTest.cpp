// Values a hand-edited state file may hold: decoding keeps the pet, and every care rule applied to it still
// returns at once, without overflowing.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "support/CpuTime.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <limits>

namespace {

// Table cases print by name (the cases live in this namespace).
using ::PrintTo;

// The largest qint64, used both as a stored value and as an argument, so any sum or product that
// reaches it must stop there rather than wrap to a negative number.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// One table case: the default pet's JSON gets `key` replaced by `value`, then `care` runs the
// rules under a CPU budget and `expect` checks the outcome; `name` is what the case prints as.
struct HostileValue
{
    const char* name;
    const char* key;
    QJsonValue value;
    std::function<void(PetState&)> care;
    std::function<void(const PetState&)> expect;
};

class StoredValueBounds : public ::testing::TestWithParam<HostileValue>
{
};

} // namespace

TEST_P(StoredValueBounds, CareStaysQuickAndInRange)
{
    // Starting from a default pet's own JSON keeps every other field valid, so only the one
    // hostile key is tested; `insert` overwrites the existing entry.
    QJsonObject document = PetState().toJson();
    document.insert(QString::fromLatin1(GetParam().key), GetParam().value);
    std::unique_ptr<PetState> pet;
    // ASSERT rather than EXPECT, so a throwing decode stops the test before `*pet` is used.
    ASSERT_NO_THROW(pet = StorageService::decode(QJsonDocument(document).toJson()));

    // A loop per level or per point would run for hours on these values; the work is counted, not the wait.
    const CpuTimer work;
    GetParam().care(*pet);
    // One CPU second is far more than these few calls need, yet far less than a per-level or
    // per-point loop would take on such values.
    EXPECT_LT(work.elapsedMs(), 1000);
    GetParam().expect(*pet);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredValueBounds,
                         ::testing::Values(
                             // A level below 1 counts as 1: the first 100 points make level 2.
                             HostileValue{"mostNegativeLevel", "level", QJsonValue(-kMax),
                                          [](PetState& pet) {
                                              // The exact outcome below (level 2 with 0 left over)
                                              // means `pet()` plus these 95 points make exactly
                                              // the 100 a level-1 pet needs.
                                              pet.pet();
                                              pet.addExperience(95);
                                          },
                                          [](const PetState& pet) {
                                              EXPECT_EQ(pet.level(), 2);
                                              EXPECT_EQ(pet.experience(), 0);
                                          }},
                             HostileValue{"negativeBillionLevel", "level", QJsonValue(qint64(-1'000'000'000)),
                                          [](PetState& pet) { pet.pet(); },
                                          [](const PetState& pet) { EXPECT_EQ(pet.maxExperience(), 100); }},
                             HostileValue{"experienceOf9e15", "experience", QJsonValue(9e15),
                                          [](PetState& pet) {
                                              // Experience is stored as a double here; petting and
                                              // feeding push it over many thresholds in one call.
                                              pet.pet();
                                              pet.feed(10.0);
                                          },
                                          [](const PetState& pet) {
                                              EXPECT_GT(pet.level(), 1);
                                              // Each level gained pays 25 coins: ending at level 5
                                              // would mean 50 + 25 * 4 = 150.
                                              EXPECT_EQ(pet.coins(), 50 + 25 * (pet.level() - 1));
                                          }},
                             HostileValue{"coinsAtTheMaximum", "coins", QJsonValue(kMax),
                                          [](PetState& pet) {
                                              // Coins start at the maximum; each reward below must
                                              // leave them there, not wrap them negative.
                                              pet.addExperience(100);
                                              pet.addFocusMinutes(25);
                                              pet.rewardMinigame(5, 12);
                                          },
                                          [](const PetState& pet) {
                                              EXPECT_EQ(pet.level(), 2);
                                              EXPECT_EQ(pet.coins(), kMax);
                                          }},
                             HostileValue{"focusMinutesAtTheMaximum", "totalFocusMinutes", QJsonValue(kMax),
                                          [](PetState& pet) { pet.addFocusMinutes(25); },
                                          [](const PetState& pet) {
                                              // Coins count the reward for these 25 minutes as for
                                              // any pet: the saturated running total does not
                                              // enter the sum.
                                              EXPECT_EQ(pet.totalFocusMinutes(), kMax);
                                              EXPECT_EQ(pet.coins(), 50 + 50 + 25);
                                          }},
                             // Arguments at the edge as well: products saturate too.
                             HostileValue{"hugeFocusAndGameArguments", "coins", QJsonValue(qint64(0)),
                                          [](PetState& pet) {
                                              // Coins start at 0 here, so reaching kMax can only
                                              // come from the reward products saturating.
                                              pet.addFocusMinutes(kMax);
                                              pet.rewardMinigame(kMax, kMax);
                                          },
                                          [](const PetState& pet) {
                                              EXPECT_EQ(pet.coins(), kMax);
                                              EXPECT_EQ(pet.totalFocusMinutes(), kMax);
                                          }}),
                         caseName);
