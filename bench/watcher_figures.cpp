// Figures for the outside watchers (scripts/watcher-figures.sh runs it under Xvfb, with a private bus):
//   latency N        the whole app; N times xdotool presses Alt+D in another X client: the time from the
//                    key reaching the X server (a raw event seen by a second watcher) to the hotkey's action,
//                    and from starting xdotool to the action
//   idle SECONDS     wake-ups (context switches) of this process while the key and media-player watchers sit
//                    idle, next to the same process without them
//   signals N        main-thread CPU time for N PropertiesChanged signals from a player on the bus
#include "AppDelegate.h"
#include "commands/HotkeyManager.h"
#include "core/util/Clock.h"
#include "platform/MusicEventSource.h"
#include "platform/dbus/MprisMusicEventSource.h"
#include "platform/x11/X11KeyMonitor.h"
#include "platform/x11/X11RawInput.h"
#include "services/MusicMonitor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CPU time of the calling thread only, in milliseconds, so propertySignals counts the main thread
// and leaves out the player's thread.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Voluntary and involuntary context switches of every thread of this process.
long contextSwitches()
{
    long total = 0;
    // Each thread's status file is read; the match on "ctxt_switches:" takes both the voluntary
    // and the nonvoluntary line, and a thread that exits before its file opens is skipped.
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                total += line.split(':').last().trimmed().toLong();
    }
    return total;
}

// A nested event loop, so watchers, timers and bus traffic are handled during the wait.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void printStats(const char* what, std::vector<double> v)
{
    // For an even count the upper of the two middle values is printed as the median.
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::printf("%s: median %.2f ms, min %.2f, max %.2f (%zu samples)\n", what, v[v.size() / 2], v.front(), v.back(),
                v.size());
}

int latency(int runs)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    // A second raw input watcher, separate from the app's own, timestamps the key reaching the X
    // server.
    auto probe = std::make_unique<X11RawInput>();
    if (!probe->start()) {
        std::puts("no XInput2 raw events on this display");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 keyAt = -1;
    qint64 actionAt = -1;
    probe->watchAltKeys({HotkeyManager::keyCodeD});
    QObject::connect(probe.get(), &X11RawInput::altKeyPressed, [&](quint32) { keyAt = clock.nsecsElapsed(); });
    // Both timestamps are nanoseconds on the same clock, so their difference divided by 1e6 gives
    // milliseconds.
    delegate.hotkeys()->onHotkeyTriggered = [&](NooklingHotkey) { actionAt = clock.nsecsElapsed(); };

    // Another client has the focus.
    QProcess other;
    // The xev window named keyprobe is made active with --sync, so the presses go to another
    // client and the hotkey must be caught globally.
    other.start(QStringLiteral("xev"), {QStringLiteral("-name"), QStringLiteral("keyprobe")});
    spin(1000);
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                       QStringLiteral("keyprobe"), QStringLiteral("windowactivate"), QStringLiteral("--sync")});
    std::vector<double> fromServer;
    std::vector<double> fromSpawn;
    for (int i = 0; i < runs; ++i) {
        // Reset each run, so a press that is missed leaves -1 and is left out of the series that
        // needs it.
        keyAt = actionAt = -1;
        const qint64 spawnAt = clock.nsecsElapsed();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+d")});
        QElapsedTimer wait;
        wait.start();
        while (actionAt < 0 && wait.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        xdotool.waitForFinished(3000);
        // The raw-event series needs both timestamps and the spawn series only the action, so the
        // two can hold different counts.
        if (actionAt >= 0 && keyAt >= 0)
            fromServer.push_back((actionAt - keyAt) / 1e6);
        if (actionAt >= 0)
            fromSpawn.push_back((actionAt - spawnAt) / 1e6);
        // A short gap keeps one press's events from landing in the next run.
        spin(100);
    }
    printStats("hotkey, raw key event to action", fromServer);
    printStats("hotkey, xdotool start to action", fromSpawn);
    other.kill();
    other.waitForFinished(3000);
    delegate.applicationWillTerminate();
    return 0;
}

int idle(int seconds, bool withWatchers)
{
    std::unique_ptr<X11RawInput> raw;
    std::unique_ptr<KeyMonitor> keys;
    std::unique_ptr<MusicEventSource> players;
    if (withWatchers) {
        raw = std::make_unique<X11RawInput>();
        // If raw input cannot start, no key monitor is made and the report says raw input off.
        if (!raw->start())
            raw.reset();
        if (raw)
            keys = std::make_unique<X11KeyMonitor>(*raw);
        players = std::make_unique<MprisMusicEventSource>(QDBusConnection::sessionBus());
    } else {
        // The baseline keeps a MusicMonitor over a source that does nothing, so the two runs
        // differ only in the watchers.
        keys = std::make_unique<NoKeyMonitor>();
        players = std::make_unique<NoMusicEventSource>();
    }
    MusicMonitor music(*players);
    music.start();
    // One second of settling first, so start-up work is not counted as idle wake-ups.
    spin(1000);
    const long before = contextSwitches();
    QElapsedTimer t;
    t.start();
    spin(seconds * 1000);
    const long after = contextSwitches();
    // Rate is switches over elapsed milliseconds times 1000: for example, 500 switches over 10,000
    // ms gives 50 per second.
    std::printf("%s: %.2f wake-ups per second over %d s (raw input %s)\n",
                withWatchers ? "watchers idle" : "without watchers", (after - before) * 1000.0 / t.elapsed(), seconds,
                raw ? "on" : "off");
    return 0;
}

// A player on a connection of its own thread, sending alternating states.
class Player : public QObject
{
public:
    void run(int count)
    {
        // A named connection of its own gives the player a different sender from the source's
        // session bus connection.
        QDBusConnection bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                            QStringLiteral("bench-player"));
        bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.bench"));
        QThread::msleep(500);
        for (int i = 0; i < count; ++i) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("PropertiesChanged"));
            // Even i sends Playing and odd i Paused, so every signal changes the playback state.
            signal << QStringLiteral("org.mpris.MediaPlayer2.Player")
                   << QVariantMap{{QStringLiteral("PlaybackStatus"),
                                   i % 2 ? QStringLiteral("Paused") : QStringLiteral("Playing")}}
                   << QStringList();
            bus.send(signal);
        }
        bus.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.bench"));
    }
};

int propertySignals(int count)
{
    MprisMusicEventSource source(QDBusConnection::sessionBus());
    MusicMonitor music(source);
    music.start();
    int reports = 0;
    QObject::connect(&source, &MusicEventSource::playbackReported, [&] { ++reports; });
    spin(300);

    QThread thread;
    Player player;
    player.moveToThread(&thread);
    thread.start();
    // Measured on the main thread, where the source handles the signals; the player's own cost on
    // its thread is not included.
    const double cpuBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QMetaObject::invokeMethod(&player, [&] { player.run(count); });
    // The first signal comes once its name is known; the leave report closes the run.
    while (reports < count + 1 && wall.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double cpu = threadCpuMs() - cpuBefore;
    thread.quit();
    thread.wait();
    std::printf("%d PropertiesChanged: %d reports, main-thread CPU %.1f ms (%.1f us each), wall %lld ms\n", count,
                reports, cpu, cpu * 1000 / count, wall.elapsed());
    // Success needs count reports, one fewer than the loop waits for, so a missing final report
    // alone does not fail the run.
    return reports >= count ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    // A missing or non-numeric N gives 0, which selects each mode's default: 20 presses, 10
    // seconds or 10,000 signals.
    const int n = args.value(2).toInt();
    if (mode == u"latency")
        return latency(n > 0 ? n : 20);
    if (mode == u"idle") {
        // The baseline without watchers runs first in the same process; the exit code is the
        // watcher run's.
        idle(n > 0 ? n : 10, false);
        return idle(n > 0 ? n : 10, true);
    }
    if (mode == u"signals")
        return propertySignals(n > 0 ? n : 10000);
    std::puts("usage: watcher_figures latency N | idle SECONDS | signals N");
    return 2;
}
