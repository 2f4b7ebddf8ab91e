// The status menu's rebuild: one refill of the kept menu from the launched application's state (goal: at
// most 5 ms), and resident memory before and after 1,000 rebuilds (goal: equal within 1 MB), each rebuild
// followed by the event loop's turn that deletes the old items. Runs offscreen in a temporary HOME.
#include "AppDelegate.h"

#include "core/models/PetState.h"
#include "window/MenuBarController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

AppDelegate* g_app = nullptr;
const int kRounds = qEnvironmentVariableIntValue("NOOK_MENU_ROUNDS") > 0
                        ? qEnvironmentVariableIntValue("NOOK_MENU_ROUNDS")
                        : 3;

// Kilobytes resident, from /proc/self/status.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

// One rebuild and the event loop's turn after it, which deletes the old items.
void rebuild(MenuBarController& menu)
{
    menu.buildMenu();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_MenuRebuild(benchmark::State& state)
{
    MenuBarController& menu = *g_app->menuBar();
    for (auto _ : state)
        rebuild(menu);
    state.counters["items"] = double(menu.menu()->actions().size());
}
BENCHMARK(BM_MenuRebuild)->Unit(benchmark::kMillisecond);

// Resident memory over three rounds of 1,000 rebuilds each: the first round may still grow the allocator's
// pools; a leak grows every round alike.
template <typename Rebuild> void residentRounds(benchmark::State& state, Rebuild rebuildOnce)
{
    for (auto _ : state) {
        const long start = residentKb();
        long before = start;
        for (int round = 1; round <= kRounds; ++round) {
            for (int i = 0; i < 1000; ++i)
                rebuildOnce();
            const long after = residentKb();
            state.counters["growth_kb_round" + std::to_string(round)] = double(after - before);
            before = after;
        }
        state.counters["rss_start_kb"] = double(start);
        state.counters["rss_end_kb"] = double(before);
    }
}

// The rebuild alone.
void BM_ResidentDirectRebuilds(benchmark::State& state)
{
    residentRounds(state, [] { rebuild(*g_app->menuBar()); });
}
BENCHMARK(BM_ResidentDirectRebuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

// As the application drives it: a pet-state change (the 10-second decay, which the other engines see too),
// then the event loop's turn that rebuilds and deletes the old items.
void BM_ResidentDecayRebuilds(benchmark::State& state)
{
    residentRounds(state, [] {
        g_app->petState()->tickDecay(10);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}
BENCHMARK(BM_ResidentDecayRebuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    g_app = &delegate;
    // Warm up: fonts, icons and the first layouts are loaded once.
    for (int i = 0; i < 20; ++i)
        rebuild(*delegate.menuBar());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delegate.applicationWillTerminate();
    return 0;
}
