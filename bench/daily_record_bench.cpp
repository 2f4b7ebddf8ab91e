// One record of the day's counters including the pet's save: the daily summary's own record, and a glass
// of water through the wellness tracker (its six settings keys, the summary's record and save, the pop).
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/MovementEngine.h"
#include "engine/ParticleEmitting.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "platform/ActiveApplicationWatcher.h"
#include "platform/InputActivity.h"
#include "platform/MusicEventSource.h"
#include "platform/SoundFXProviding.h"
#include "platform/qt/QtScreenGeometry.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// The graph the records run in, as the app builds it, with silent sound and no input.
struct Graph
{
    const Clock& clock = Clock::system();
    QtTimers timers;
    SeededRandom random{7};
    QtScreenGeometry screen;
    UnknownInputActivity input;
    NoMusicEventSource musicSource;
    NoSoundFX soundFX;
    MusicMonitor music{musicSource};
    PetState pet{PetState::Params{.name = QStringLiteral("Bench")}};
    StorageService storage{UserDefaults::settings()};
    SoundFXManager sound{soundFX, pet};
    ParticleManager particles{random};
    ParticleManagerEmitter emitter{particles};
    MovementEngine movement{screen, input, emitter, random, timers, music, pet};
    DialogueEngine dialogue{clock, timers, sound, movement, particles};
    DailySummaryManager summary{pet, storage, dialogue, sound, particles, clock, timers};
    WellnessTracker wellness{pet, summary, sound, UserDefaults::settings(), clock};
};

void BM_SummaryRecordWithSave(benchmark::State& state)
{
    Graph graph;
    for (auto _ : state)
        graph.summary.recordHydration();
}
BENCHMARK(BM_SummaryRecordWithSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WellnessGlassWithSaves(benchmark::State& state)
{
    Graph graph;
    for (auto _ : state)
        graph.wellness.recordHydration(5, 3);
}
BENCHMARK(BM_WellnessGlassWithSaves)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
