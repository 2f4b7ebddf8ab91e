// A stored pet state from disk, decoded, then put through every care rule; what comes out must store and
// load again.
#include "core/models/AccessoryItem.h"
#include "core/models/FoodItem.h"
#include "core/models/JsonCoding.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The first bytes of an input are the care rules' arguments; the rest is the stored document.
constexpr std::size_t kArgumentBytes = 24;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kArgumentBytes)
        return 0;
    FuzzedDataProvider arguments(data, kArgumentBytes);
    const qint64 minutes = arguments.ConsumeIntegral<qint64>();
    const qint64 score = arguments.ConsumeIntegral<qint64>();
    const qint64 coins = arguments.ConsumeIntegral<qint64>();

    std::unique_ptr<PetState> pet;
    try {
        pet = StorageService::decode(
            QByteArray(reinterpret_cast<const char*>(data) + kArgumentBytes, qsizetype(size - kArgumentBytes)));
    } catch (const JsonDecodeError&) {
        return 0;
    }

    pet->tickDecay(double(minutes) / 7.0);
    pet->pet();
    pet->addXP(score);
    pet->addExperience(double(coins));
    for (const FoodItem& food : FoodItem::catalog())
        pet->feed(food);
    pet->feed(double(score) / 3.0);
    pet->addFocusMinutes(minutes);
    for (const AccessoryItem& item : AccessoryItem::catalog())
        pet->buyAccessory(item);
    pet->unequipAccessory();
    pet->rewardMinigame(score, coins);
    pet->restTick(double(coins));
    pet->resetForNewAdoption();
    (void)pet->stage();
    (void)pet->isPouting();
    (void)pet->isExhausted();

    QByteArray stored;
    try {
        stored = StorageService::encode(*pet);
    } catch (const JsonEncodeError&) {
        return 0; // a need or the experience became infinite; the store refuses to write it
    }
    try {
        StorageService::decode(stored);
    } catch (const JsonDecodeError& error) {
        std::fprintf(stderr, "a stored pet does not load again: %s\n%s\n", error.what(), stored.constData());
        std::abort();
    }
    return 0;
}
