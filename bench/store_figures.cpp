// Figures for the calendar monitor reading the desktop's calendar store's task lists, one run a process (a
// process keeps its first session bus), in a store of its own on a private bus under a temporary HOME. The store
// holds a calendar "Work" with a meeting in an hour and a task list "Chores" with "Take out the bins" due in 4
// minutes, written as its files before it starts; the app's calendar monitor (CalendarManager over
// EdsCalendarProvider and the store module in --module, by default the build's) reads it on the real clock.
//   import [N]        the monitor runs; 10 s after it holds the bins, another process imports N tasks (default
//                     20,000) due in 400 days and "Pay the rent" due in 4 minutes into a new task list, in one
//                     import, as big imports come. Prints how long the import took, for how long the bins were not
//                     held, when the rent was first held after the import's end and for how long it was not held
//                     after, and the calendar factory's and this process's CPU time over the 30 s after the import.
//   import-alone [N]  the same import with no reader connected: the factory's CPU time alone.
//   start [N]         "Chores" also holds N tasks due in a year (default 20,000) and "Due soon" due in 4 minutes:
//                     when the monitor first holds "Due soon" after its start, watched 20 s.
//   broken            the store also describes a calendar and a task list whose backend does not exist; the
//                     monitor refreshes 40 times over the first minute and a half, and runs five minutes: how many
//                     times each was opened, minute by minute.
// Options: --module DIR, --watch SECONDS (after the import's end; default 60).
#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "platform/eds/EdsCalendarProvider.h"
#include "platform/eds/EdsStoreModule.h"
#include "services/CalendarManager.h"
#include "support/EdsSession.h"

#include <libecal/libecal.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>
#include <optional>
#include <sys/resource.h>

namespace {

constexpr const char* kImportArgument = "--import-tasks";

// From the monitor's start.
QElapsedTimer runClock;

QByteArray icalTime(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray vtodo(const QByteArray& uid, const QByteArray& summary, const QDateTime& due)
{
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:" + icalTime(QDateTime::currentDateTimeUtc()) +
           "\r\nSUMMARY:" + summary + "\r\nDUE:" + icalTime(due) + "\r\nEND:VTODO\r\n";
}

// `n` tasks due from `from` on, a minute apart.
QByteArray farTasks(qint64 n, const QDateTime& from)
{
    QByteArray out;
    for (qint64 i = 0; i < n; ++i)
        out += vtodo("far-" + QByteArray::number(i), "Far task " + QByteArray::number(i), from.addSecs(60 * i));
    return out;
}

// A calendar or task list of the store written as its files, before the store starts.
bool writeSource(const QString& uid, const QString& name, bool tasks, const QByteArray& components,
                 const QByteArray& backend = "local")
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = data + (tasks ? "/evolution/tasks/" : "/evolution/calendar/") + uid;
    QDir().mkpath(folder);
    QDir().mkpath(config + "/evolution/sources");
    QFile items(folder + (tasks ? "/tasks.ics" : "/calendar.ics"));
    QFile source(config + "/evolution/sources/" + uid + ".source");
    if (!items.open(QIODevice::WriteOnly) || !source.open(QIODevice::WriteOnly))
        return false;
    items.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Figures//EN\r\n" + components + "END:VCALENDAR\r\n");
    source.write("[Data Source]\nDisplayName=" + name.toUtf8() + "\nEnabled=true\nParent=local-stub\n\n" +
                 (tasks ? "[Task List]" : "[Calendar]") + "\nBackendName=" + backend +
                 "\nColor=#62a0ea\nSelected=true\n");
    return true;
}

// Another app: a new task list `name` receives `n` tasks due in 400 days and "Pay the rent" due in `dueMinutes`, in
// one import. Prints the seconds the import took, then stays connected until its input ends.
int importTasks(const QByteArray& name, qint64 n, int dueMinutes)
{
    GError* error = nullptr;
    const auto failed = [&error](const char* what) {
        std::fprintf(stderr, "%s: %s\n", what, error ? error->message : "not there");
        g_clear_error(&error);
        return 1;
    };
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry)
        return failed("no source registry");
    ESource* fresh = e_source_new(nullptr, nullptr, &error);
    e_source_set_display_name(fresh, name.constData());
    e_source_set_parent(fresh, "local-stub");
    auto* backend = E_SOURCE_BACKEND(e_source_get_extension(fresh, E_SOURCE_EXTENSION_TASK_LIST));
    e_source_backend_set_backend_name(backend, "local");
    e_source_selectable_set_selected(E_SOURCE_SELECTABLE(backend), TRUE);
    if (!e_source_registry_commit_source_sync(registry, fresh, nullptr, &error))
        return failed("the task list was not made");
    ESource* source = nullptr;
    for (int tries = 0; tries < 100 && !source; ++tries) {
        source = e_source_registry_ref_source(registry, e_source_get_uid(fresh));
        if (!source)
            QThread::msleep(100);
    }
    EClient* client =
        source ? e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, 10, nullptr, &error) : nullptr;
    if (!client)
        return failed("the task list was not opened");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray object = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Figures//EN\r\nMETHOD:PUBLISH\r\n" +
                              farTasks(n, now.addDays(400)) +
                              vtodo("rent-1", "Pay the rent", now.addSecs(60 * dueMinutes)) + "END:VCALENDAR\r\n";
    ICalComponent* c = i_cal_component_new_from_string(object.constData());
    QElapsedTimer took;
    took.start();
    const bool received =
        e_cal_client_receive_objects_sync(E_CAL_CLIENT(client), c, E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
    std::printf("%.1f\n", double(took.elapsed()) / 1000.0);
    std::fflush(stdout);
    // Connected on until told, so that the list stays open in the store (it closes once no client has it).
    std::getchar();
    g_object_unref(c);
    g_clear_error(&error);
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(fresh);
    g_object_unref(registry);
    return received ? 0 : 1;
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop for `ms`, calling `sample` every 100 ms.
template <typename Sample> void watch(qint64 ms, Sample sample)
{
    QElapsedTimer clock;
    clock.start();
    qint64 next = 0;
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (clock.elapsed() >= next) {
            sample();
            next += 100;
        }
        QThread::msleep(5);
    }
}

bool holds(const QList<ReminderTaskItem>& reminders, const QString& title)
{
    for (const ReminderTaskItem& r : reminders)
        if (r.title == title)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], kImportArgument) == 0)
        return importTasks(argv[2], QByteArray(argv[3]).toLongLong(), QByteArray(argv[4]).toInt());
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    const QString moduleFolder = option(QStringLiteral("--module"), app.applicationDirPath() + "/../../app");
    const qint64 watchMs = option(QStringLiteral("--watch"), QStringLiteral("60")).toLongLong() * 1000;
    const QString mode = args.value(0);
    const qint64 n = args.value(1, QStringLiteral("20000")).toLongLong();
    if (mode != u"import" && mode != u"import-alone" && mode != u"start" && mode != u"broken") {
        std::fprintf(stderr, "usage: %s import|import-alone|start|broken [N] [--module DIR] [--watch SECONDS]\n",
                     argv[0]);
        return 2;
    }
    if (const QString why = EdsSession::missing(); !why.isEmpty()) {
        std::fprintf(stderr, "no calendar store here: %s\n", qPrintable(why));
        return 2;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString dueTitle = mode == u"start" ? QStringLiteral("Due soon") : QStringLiteral("Take out the bins");
    QByteArray chores = vtodo(dueTitle == u"Due soon" ? "soon-1" : "bins-1", dueTitle.toUtf8(), now.addSecs(240));
    if (mode == u"start")
        chores += farTasks(n, now.addDays(365));
    const QByteArray work = "BEGIN:VEVENT\r\nUID:sync-1\r\nDTSTAMP:" + icalTime(now) +
                            "\r\nSUMMARY:Design sync\r\nDTSTART:" + icalTime(now.addSecs(3600)) +
                            "\r\nDTEND:" + icalTime(now.addSecs(5400)) + "\r\nEND:VEVENT\r\n";
    if (!writeSource(QStringLiteral("work"), QStringLiteral("Work"), false, work) ||
        !writeSource(QStringLiteral("chores"), QStringLiteral("Chores"), true, chores))
        return 1;
    if (mode == u"broken" &&
        (!writeSource(QStringLiteral("broken-calendar"), QStringLiteral("Broken"), false, {}, "missing-backend") ||
         !writeSource(QStringLiteral("broken-tasks"), QStringLiteral("Broken tasks"), true, {}, "missing-backend")))
        return 1;
    // The store names what it could not open.
    static std::array<std::vector<int>, 2> opens;
    static QtMessageHandler logged =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            const auto minute = std::size_t(std::max<qint64>(0, runClock.elapsed()) / 60000);
            for (std::size_t i = 0; i < opens.size(); ++i) {
                if (message.contains(i == 0 ? u"broken-calendar" : u"broken-tasks")) {
                    opens[i].resize(std::max(opens[i].size(), minute + 1));
                    ++opens[i][minute];
                }
            }
            logged(type, context, message);
        });
    EdsSession session;
    // Kept running while no reader is connected, as the bus would start it for the importer.
    if (!session.busUp() || !session.startRegistry() || !session.startFactory({QStringLiteral("--keep-running")})) {
        std::fprintf(stderr, "the store did not start\n");
        return 1;
    }

    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("consent"), true);
    QtTimers timers;
    EdsStoreModule module({moduleFolder});
    EdsCalendarProvider::Options options;
    options.consentKey = QStringLiteral("consent");
    options.openStore = [&module](EdsStore::Changed changed) { return module.open(std::move(changed)); };
    std::unique_ptr<EdsCalendarProvider> provider;
    std::unique_ptr<CalendarManager> manager;
    const bool reader = mode != u"import-alone";
    QElapsedTimer& since = runClock;
    since.start();
    if (reader) {
        provider = std::make_unique<EdsCalendarProvider>(Clock::system(), timers, settings, options);
        provider->start();
        manager = std::make_unique<CalendarManager>(*provider, Clock::system(), timers, settings);
        manager->start();
    }
    const auto held = [&](const QString& title) { return manager && holds(manager->dueReminders(), title); };

    if (mode == u"broken") {
        int refreshes = 0;
        watch(5 * 60000, [&] {
            if (refreshes < 40 && since.elapsed() >= refreshes * 2250) {
                ++refreshes;
                manager->refreshCalendarEvents();
            }
        });
        for (std::size_t i = 0; i < opens.size(); ++i) {
            QStringList perMinute;
            for (const int count : opens[i])
                perMinute.append(QString::number(count));
            std::printf("broken %s refreshes=%d opens_per_minute=%s\n", i == 0 ? "calendar" : "task-list", refreshes,
                        qPrintable(perMinute.join(u' ')));
        }
        return 0;
    }

    if (mode == u"start") {
        std::optional<qint64> first;
        watch(20000, [&] {
            if (!first && held(dueTitle))
                first = since.elapsed();
        });
        std::printf("start tasks=%lld due_held_s=%.2f\n", n, first ? double(*first) / 1000.0 : -1.0);
        return first ? 0 : 3;
    }

    std::optional<qint64> binsFirst;
    if (reader) {
        watch(30000, [&] {
            if (!binsFirst && held(dueTitle))
                binsFirst = since.elapsed();
        });
        if (!binsFirst) {
            std::fprintf(stderr, "the bins were never held\n");
            return 3;
        }
    }
    int binsMissing = 0;
    std::optional<qint64> rentFirst;
    int rentMissingAfter = 0;
    const auto sample = [&](qint64 atMs) {
        if (!reader)
            return;
        binsMissing += held(dueTitle) ? 0 : 1;
        const bool rent = held(QStringLiteral("Pay the rent"));
        if (rent && !rentFirst)
            rentFirst = atMs;
        if (!rent && rentFirst)
            ++rentMissingAfter;
    };
    watch(10000, [&] { sample(-1); });

    QProcess importer;
    importer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    importer.start(app.applicationFilePath(),
                   {QLatin1String(kImportArgument), QStringLiteral("Big"), QString::number(n), QStringLiteral("4")});
    QElapsedTimer importing;
    importing.start();
    while (importer.state() != QProcess::NotRunning && !importer.canReadLine() && importing.elapsed() < 300000)
        watch(100, [&] { sample(-1); });
    if (!importer.canReadLine()) {
        std::fprintf(stderr, "the import failed\n");
        return 1;
    }
    const QByteArray importSeconds = importer.readLine().trimmed();
    const qint64 factoryAtEnd = session.factoryCpuMs();
    const double cpuAtEnd = processCpuMs();
    QElapsedTimer after;
    after.start();
    std::optional<qint64> factory30;
    std::optional<double> cpu30;
    watch(std::max<qint64>(watchMs, 30000), [&] {
        if (!factory30 && after.elapsed() >= 30000) {
            factory30 = session.factoryCpuMs() - factoryAtEnd;
            cpu30 = processCpuMs() - cpuAtEnd;
        }
        sample(after.elapsed());
    });
    std::printf("%s tasks=%lld import_s=%s bins_missing_s=%.1f rent_held_after_s=%.1f rent_missing_after_s=%.1f "
                "factory_cpu_30s_ms=%lld app_cpu_30s_ms=%.0f\n",
                qPrintable(mode), n, importSeconds.constData(), binsMissing / 10.0,
                rentFirst ? double(*rentFirst) / 1000.0 : -1.0, rentMissingAfter / 10.0, factory30.value_or(-1),
                cpu30.value_or(-1));
    importer.closeWriteChannel();
    importer.waitForFinished();
    manager.reset();
    provider.reset();
    return 0;
}
