// Classifying one application activation: the category rule alone, and, on an X display whose window manager
// has an active window of another program, reading that window's application (the active-window, WM_CLASS
// and _NET_WM_PID properties and /proc) and sorting it.
#include "engine/ActivityMonitor.h"
#include "platform/x11/X11ActiveApplicationWatcher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

const std::vector<std::pair<QString, QString>> kApplications = {
    {u"XTerm"_s, u"xterm"_s},          {u"firefox"_s, u"firefox-esr"_s},
    {u"Gimp-2.10"_s, u"gimp-2.10"_s},  {u"libreoffice-writer"_s, u"soffice.bin"_s},
    {u"org.gnome.Nautilus"_s, u"nautilus"_s},
};

void BM_CategorizeApp(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        const auto& [identifier, name] = kApplications[i++ % kApplications.size()];
        benchmark::DoNotOptimize(ActivityMonitor::categorizeApp(identifier, name));
    }
}
BENCHMARK(BM_CategorizeApp);

// Nothing matches a browser: every keyword is tried.
void BM_CategorizeAppStandard(benchmark::State& state)
{
    const std::optional<QString> identifier = u"Chromium-browser"_s;
    const std::optional<QString> name = u"chromium"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(ActivityMonitor::categorizeApp(identifier, name));
}
BENCHMARK(BM_CategorizeAppStandard);

void BM_ReadAndClassifyActiveApplication(benchmark::State& state)
{
    static const std::unique_ptr<X11ActiveApplicationWatcher> watcher = [] {
        auto w = std::make_unique<X11ActiveApplicationWatcher>();
        w->start();
        return w;
    }();
    if (!watcher->frontmostApplication()) {
        state.SkipWithError("no X display with an active window of another program");
        return;
    }
    for (auto _ : state) {
        const std::optional<ActiveApplication> app = watcher->frontmostApplication();
        benchmark::DoNotOptimize(ActivityMonitor::categorizeApp(app->identifier, app->name));
    }
}
BENCHMARK(BM_ReadAndClassifyActiveApplication)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
