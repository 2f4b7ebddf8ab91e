// One save of the pet: encoding plus both writes (settings and the state file).
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

// Each iteration saves the same named pet through a StorageService built on the settings object
// UserDefaults::settings() returns, so one iteration is the encoding plus both writes; main has
// already pointed HOME and the XDG folders at a temporary directory.
static void BM_SaveState(benchmark::State& bench)
{
    PetState pet({.name = QStringLiteral("Bench")});
    StorageService store{UserDefaults::settings()};
    for (auto _ : bench)
        store.save(pet);
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Encoding alone, with no writes, so subtracting its time from BM_SaveState leaves the cost of the
// writes.
static void BM_EncodeState(benchmark::State& bench)
{
    PetState pet;
    for (auto _ : bench)
        benchmark::DoNotOptimize(StorageService::encode(pet));
}
BENCHMARK(BM_EncodeState)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The variables are set before the application object exists, so the standard locations it
    // resolves fall under the temporary directory, which is removed when main returns.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
