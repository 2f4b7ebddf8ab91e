// Processor time of the running pet while the stretch coach leads (the puppet following the pose) against
// the same pet idling, in alternating windows of one process. Needs a display (run under Xvfb).
#include "AppDelegate.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "engine/StretchEngine.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Each round is one idle window followed by one stretch window, so a run takes about 4 × 48 s =
// 192 s after the 3 s launch settle.
constexpr int kWindowMs = 24'000;
constexpr int kRounds = 4;

// CPU time summed over all threads of this process, in seconds.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Wall time from a clock that changes to the system time do not move, used as the denominator of
// measure.
double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs a nested event loop, so the app's timers, painting and stretch session keep running while
// the window elapses.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Share of one core used over a window of `ms`.
double measure(int ms)
{
    // Result is a percentage of one core: for example, 6 s of CPU over a 24 s window gives 25.
    const double cpu0 = processCpuSeconds();
    const double wall0 = monotonicSeconds();
    runFor(ms);
    return 100.0 * (processCpuSeconds() - cpu0) / (monotonicSeconds() - wall0);
}

// Called only with the kRounds values collected in main.
double mean(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s / double(v.size());
}

// Sorts a copy; for an even count it averages the two middle values, so with kRounds = 4 it is the
// mean of the second and third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nookling"));
    QApplication::setQuitOnLastWindowClosed(false);
    {
        // A pet file with an adopted cat is written before the delegate launches, so the app
        // starts from that saved state; the block closes the file before launch.
        QDir().mkpath(StorageService::appSupportFolder());
        PetState pet;
        pet.adopt(PetSpecies::puppetCat, QStringLiteral("Milo"));
        QFile file(StorageService::appSupportFolder() + QStringLiteral("/pet_state.json"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(StorageService::encode(pet));
    }

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    runFor(3000); // settles the launch

    std::vector<double> idle;
    std::vector<double> stretching;
    for (int round = 0; round < kRounds; ++round) {
        idle.push_back(measure(kWindowMs));
        // The session is cancelled at the end of each stretch window, so the next idle window
        // measures the pet without it.
        delegate.stretch()->startSession();
        stretching.push_back(measure(kWindowMs));
        delegate.stretch()->cancelSession();
        std::printf("round %d: idle %.2f %%, stretch %.2f %% of one core\n", round + 1, idle.back(), stretching.back());
        std::fflush(stdout);
    }
    std::printf("over %d rounds of %d s: mean idle %.2f %%, stretch %.2f %% (%+.2f); median idle %.2f %%, "
                "stretch %.2f %% (%+.2f) of one core\n",
                kRounds, kWindowMs / 1000, mean(idle), mean(stretching), mean(stretching) - mean(idle), median(idle),
                median(stretching), median(stretching) - median(idle));
    delegate.applicationWillTerminate();
    return 0;
}
