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

void rebuild(MenuBarController& menu)
{
    menu.buildMenu();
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

// 1,000 rebuilds driven the way the application drives them: a pet-state change, then the event loop.
void BM_ResidentAfter1000Rebuilds(benchmark::State& state)
{
    PetState& pet = *g_app->petState();
    for (auto _ : state) {
        const long before = residentKb();
        for (int i = 0; i < 1000; ++i) {
            pet.tickDecay(10);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const long after = residentKb();
        state.counters["rss_before_kb"] = double(before);
        state.counters["rss_after_kb"] = double(after);
        state.counters["growth_kb"] = double(after - before);
    }
}
BENCHMARK(BM_ResidentAfter1000Rebuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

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
