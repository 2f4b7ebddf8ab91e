// The calendar over iCalendar files: a whole fetch (listing, reading, parsing, expanding and mapping on the
// worker thread, handed back to the main thread) of 10,000 events in one file and in 1,000 files, with its
// peak memory; the main thread's share of applying 10,000 events; and the longest stall of the main thread
// while a fetch runs. Goals: a fetch under 1 s and 50 MB, applying under 20 ms.
// The desktop's calendar store (where evolution-data-server is installed), with a calendar of 200 daily series
// with 10 moved occurrences each, or one of 10,000 meetings and 300 weekly series: the first read after
// connecting and a later read, for a day and a week, through the store module beside this build and, side by
// side, through the one in $NOOK_BENCH_STORE_BASELINE (a folder holding another build's module), when set, with
// the heap each store keeps once connected and read (the first store connected also keeps the store's libraries'
// own). Set $NOOK_BENCH_STORE_BASELINE_LIMITS=2 for a module built
// when a fetch's limits were two. And an edit: one meeting of the day retitled through the store's client
// library, as a calendar app does, until each build's store lists the new title, with the time to its change
// callback; the process's CPU time an edit costs with one build's store alone connected, beside that of its
// first read; and a write the store does not announce in full (a meeting held as a moved occurrence only,
// moved this-and-future: the store drops its UID and announces only the new one), until each build's store
// lists the meeting at its new time alone. And a minute of another app's writes every 0.3 s: the CPU time they
// cost the process, with one build's store alone connected, and the store's calendar factory.
#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "platform/CalendarProviding.h"
#include "platform/calendar/IcsCalendarProvider.h"
#include "platform/MeetingLinks.h"
#include "platform/eds/EdsStore.h"
#include "services/CalendarManager.h"
#include "support/EdsSession.h"

#include <benchmark/benchmark.h>
#include <libecal/libecal.h>
#include <libical/ical.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <functional>
#include <thread>
#include <time.h>
#include <future>
#include <memory>
#include <string>

namespace nookbench {

// The interface of store modules built when a fetch's limits were two: the same but for the limits. Outside the
// unnamed namespace: no class here derives from it, and the compiler would take its calls for the pure ones.
struct TwoFetchLimits
{
    qint64 maxOccurrencesPerComponent = 1'000;
    qint64 maxOccurrencesPerFetch = 100'000;
};
class TwoLimitsStore
{
public:
    virtual ~TwoLimitsStore() = default;
    virtual std::shared_ptr<EdsCancellation> newCancellation() = 0;
    virtual void open(std::shared_ptr<EdsCancellation> cancel, std::function<void(bool)> done) = 0;
    virtual void fetchEvents(QDateTime start, QDateTime end, TwoFetchLimits limits,
                             std::shared_ptr<EdsCancellation> cancel,
                             std::function<void(QList<CalendarEventItem>)> done) = 0;
    virtual void fetchTasks(QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel,
                            std::function<void(QList<ReminderTaskItem>)> done) = 0;
};

} // namespace nookbench

namespace {

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return kNow; }
};

const QByteArray kZone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
                         "TZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                         "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                         "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
                         "END:VTIMEZONE\r\n";

// Event `i` of a busy calendar, inside the fetch window: a zoned start, an hour long, a link in its notes;
// every `recurEvery`th one recurs weekly since 2020.
QByteArray eventText(int i, int recurEvery = 10)
{
    const QDateTime start = kNow.addSecs(qint64(i) * 8).toTimeZone(QTimeZone("Europe/Berlin"));
    QDateTime first = start;
    const bool recurs = i % recurEvery == 0;
    if (recurs)
        first = start.addDays(-7 * 52 * 6);
    const QByteArray dt = first.toString("yyyyMMdd'T'HHmmss").toLatin1();
    QByteArray text = "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@bench\r\nSUMMARY:Meeting " +
                      QByteArray::number(i) + "\r\nDTSTART;TZID=Europe/Berlin:" + dt +
                      "\r\nDURATION:PT1H\r\nLOCATION:Room " + QByteArray::number(i % 40) +
                      "\r\nDESCRIPTION:Agenda\\nJoin https://acme.zoom.us/j/" + QByteArray::number(100000 + i) +
                      "?pwd=abc\\nThanks\r\n";
    if (recurs)
        text += "RRULE:FREQ=WEEKLY\r\n";
    return text + "END:VEVENT\r\n";
}

QByteArray calendarText(int from, int count, int recurEvery = 10)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Work\r\n" + kZone;
    for (int i = from; i < from + count; ++i)
        text += eventText(i, recurEvery);
    return text + "END:VCALENDAR\r\n";
}

void writeCalendars(const QString& dir, int files, int eventsPerFile, int recurEvery = 10)
{
    QDir().mkpath(dir);
    for (int f = 0; f < files; ++f) {
        QFile file(dir + QStringLiteral("/cal-%1.ics").arg(f, 4, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        file.write(calendarText(f * eventsPerFile, eventsPerFile, recurEvery));
    }
}

qint64 statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size()));
    return 0;
}

// Resets the process's peak resident size, so the next read shows the peak of what runs in between.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Home
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    FixedClock clock;
    QtTimers timers;

    IcsCalendarProvider::Options options() const
    {
        IcsCalendarProvider::Options o;
        o.folders = {dir.filePath("calendars"), {}, {}, {}};
        return o;
    }
};

QList<CalendarEventItem> fetchAndWait(CalendarProviding& provider)
{
    bool done = false;
    QList<CalendarEventItem> events;
    provider.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& answer) {
        events = answer;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return events;
}

void fetchBench(benchmark::State& state, int files, int eventsPerFile)
{
    Home home;
    writeCalendars(home.dir.filePath("calendars"), files, eventsPerFile);
    home.settings.setValue(IcsCalendarProvider::consentKey(), true);
    qint64 count = 0;
    qint64 peakKb = 0;
    for (auto _ : state) {
        // A new provider each time: nothing is kept from an earlier fetch.
        IcsCalendarProvider provider(home.clock, home.timers, home.settings, home.options());
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        count = fetchAndWait(provider).size();
        peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
    }
    state.counters["events"] = double(count);
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
}

void BM_FetchOneFile(benchmark::State& state)
{
    fetchBench(state, 1, 10'000);
}
BENCHMARK(BM_FetchOneFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The baseline of the fetch figures: libical's parse of the same 10,000 events, nothing else.
void BM_ParseOnlyOneFile(benchmark::State& state)
{
    const QByteArray text = calendarText(0, 10'000);
    qint64 peakKb = 0;
    for (auto _ : state) {
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        icalcomponent* root = icalparser_parse_string(text.constData());
        peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
        icalcomponent_free(root);
    }
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
}
BENCHMARK(BM_ParseOnlyOneFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FetchThousandFiles(benchmark::State& state)
{
    fetchBench(state, 1'000, 10);
}
BENCHMARK(BM_FetchThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// N events, every other one recurring, in files of at most 100 events: a first fetch, and a later one with
// every file unchanged (as after a change notice elsewhere or the hourly tick).
void scaledFetchBench(benchmark::State& state, bool later)
{
    const int events = int(state.range(0));
    const int perFile = std::min(events, 100);
    Home home;
    writeCalendars(home.dir.filePath("calendars"), events / perFile, perFile, 2);
    home.settings.setValue(IcsCalendarProvider::consentKey(), true);
    qint64 count = 0;
    std::unique_ptr<IcsCalendarProvider> provider;
    if (later) {
        provider = std::make_unique<IcsCalendarProvider>(home.clock, home.timers, home.settings, home.options());
        fetchAndWait(*provider);
    }
    for (auto _ : state) {
        if (!later)
            provider = std::make_unique<IcsCalendarProvider>(home.clock, home.timers, home.settings, home.options());
        count = fetchAndWait(*provider).size();
    }
    state.counters["events"] = double(count);
    state.counters["RSS_MB"] = double(statusKb("VmRSS:")) / 1024.0;
}

void BM_FetchFirstHalfRecurring(benchmark::State& state)
{
    scaledFetchBench(state, false);
}
BENCHMARK(BM_FetchFirstHalfRecurring)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_FetchLaterHalfRecurring(benchmark::State& state)
{
    scaledFetchBench(state, true);
}
BENCHMARK(BM_FetchLaterHalfRecurring)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Meeting-link extraction from 1 MB of notes made of link starts (goal: under 50 ms).
void BM_ExtractFromOneMegabyteOfNotes(benchmark::State& state)
{
    QString notes;
    while (notes.size() < 1024 * 1024)
        notes += QStringLiteral("https://webex.com/");
    for (auto _ : state)
        benchmark::DoNotOptimize(MeetingLinks::extractMeetingURL(notes, QStringLiteral("Room 4"), std::nullopt));
}
BENCHMARK(BM_ExtractFromOneMegabyteOfNotes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Answers at once with a stored list, so only the main thread's work is timed.
class StoredProvider final : public CalendarProviding
{
public:
    QList<CalendarEventItem> events;
    bool isAuthorized() const override { return true; }
    void requestAccess(AccessCompletion completion) override { completion(true); }
    void fetchUpcomingEvents(qint64, EventsCompletion completion) override { completion(events); }
    void fetchDueReminders(qint64, RemindersCompletion completion) override { completion({}); }
};

void BM_ApplyTenThousandEvents(benchmark::State& state)
{
    Home home;
    StoredProvider provider;
    for (int i = 0; i < 10'000; ++i) {
        CalendarEventItem e;
        e.id = QStringLiteral("event-%1@bench").arg(i);
        e.title = QStringLiteral("Meeting %1").arg(i);
        // Out of order, as files deliver them.
        e.startDate = kNow.addSecs(qint64((i * 7919) % 10'000) * 8);
        e.endDate = e.startDate.addSecs(3600);
        e.calendarTitle = QStringLiteral("Work");
        e.calendarColorHex = QStringLiteral("#4ECDC4");
        e.notes = QStringLiteral("Agenda");
        e.meetingURL = QUrl(QStringLiteral("https://acme.zoom.us/j/%1").arg(i));
        provider.events.append(e);
    }
    CalendarManager manager(provider, home.clock, home.timers, home.settings);
    manager.start();
    for (auto _ : state)
        manager.refreshCalendarEvents();
    state.counters["events"] = double(manager.upcomingEvents().size());
}
BENCHMARK(BM_ApplyTenThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(20);

// A 1 ms main-thread timer runs through a whole refresh of the monitor over 10,000 events in one file; the
// longest gap between its ticks is the longest stall.
void BM_MainThreadStallDuringFetch(benchmark::State& state)
{
    Home home;
    writeCalendars(home.dir.filePath("calendars"), 1, 10'000);
    home.settings.setValue(IcsCalendarProvider::consentKey(), true);
    IcsCalendarProvider provider(home.clock, home.timers, home.settings, home.options());
    CalendarManager manager(provider, home.clock, home.timers, home.settings);
    manager.start();
    double worstMs = 0;
    for (auto _ : state) {
        bool applied = false;
        const auto connection =
            QObject::connect(&manager, &CalendarManager::nextEventChanged, &manager, [&] { applied = true; });
        QElapsedTimer since;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstMs = std::max(worstMs, double(since.nsecsElapsed()) / 1e6);
            since.restart();
        });
        ticker.start(1);
        since.start();
        manager.refreshCalendarEvents();
        // Until the answer is applied, and a little longer so a tick measures the apply itself.
        while (!applied)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(connection);
    }
    state.counters["longest_stall_ms"] = worstMs;
    state.counters["events"] = double(manager.upcomingEvents().size());
}
BENCHMARK(BM_MainThreadStallDuringFetch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The baseline of the stall figure: the same 1 ms timer on an idle main thread for as long as a fetch takes.
void BM_MainThreadStallIdle(benchmark::State& state)
{
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer since;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstMs = std::max(worstMs, double(since.nsecsElapsed()) / 1e6);
            since.restart();
        });
        ticker.start(1);
        since.start();
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["longest_stall_ms"] = worstMs;
}
BENCHMARK(BM_MainThreadStallIdle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// 200 series daily at 10:00 in Berlin since two months before, each with the ten occurrences around now
// moved two hours later, as the store keeps them in its file.
QByteArray movedSeriesText()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n" + kZone;
    const QDate first = kNow.date().addDays(-60);
    for (int i = 0; i < 200; ++i) {
        const QByteArray uid = "series-" + QByteArray::number(i) + "@bench";
        const auto event = [&](const QDate& day, int hour, const QByteArray& extra) {
            const QByteArray date = day.toString("yyyyMMdd").toLatin1();
            return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Series " + QByteArray::number(i) +
                   "\r\nDTSTART;TZID=Europe/Berlin:" + date + 'T' + QByteArray::number(hour) +
                   "0000\r\nDTEND;TZID=Europe/Berlin:" + date + 'T' + QByteArray::number(hour + 1) +
                   "0000\r\nRRULE:FREQ=DAILY\r\nDESCRIPTION:Join https://acme.zoom.us/j/" +
                   QByteArray::number(100000 + i) + "\r\n" + extra + "END:VEVENT\r\n";
        };
        text += event(first, 10, {});
        for (int d = -5; d < 5; ++d) {
            const QDate day = kNow.date().addDays(d);
            text += event(day, 12,
                          "RECURRENCE-ID;TZID=Europe/Berlin:" + day.toString("yyyyMMdd").toLatin1() +
                              "T100000\r\nSEQUENCE:1\r\n");
        }
    }
    return text + "END:VCALENDAR\r\n";
}

// 10,000 meetings of 15 minutes in Berlin, spread over the 20 days around now, and 300 series weekly since a
// year before.
QByteArray bigCalendarText()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n" + kZone;
    const QTimeZone berlin("Europe/Berlin");
    const auto event = [&](const QByteArray& uid, const QDateTime& start, const QByteArray& extra) {
        const QDateTime local = start.toTimeZone(berlin);
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Meeting " + uid + "\r\nDTSTART;TZID=Europe/Berlin:" +
               local.toString("yyyyMMdd'T'HHmm'00'").toLatin1() + "\r\nDTEND;TZID=Europe/Berlin:" +
               local.addSecs(15 * 60).toString("yyyyMMdd'T'HHmm'00'").toLatin1() + "\r\nLOCATION:Room " +
               QByteArray::number(uid.size() % 40) + "\r\n" + extra + "END:VEVENT\r\n";
    };
    const QDateTime from = kNow.addDays(-10);
    for (int i = 0; i < 10'000; ++i)
        text += event("single-" + QByteArray::number(i) + "@bench", from.addSecs(qint64(i) * 20 * 86400 / 10'000), {});
    for (int i = 0; i < 300; ++i)
        text += event("weekly-" + QByteArray::number(i) + "@bench", kNow.addDays(-365).addSecs(i * 1800),
                      "RRULE:FREQ=WEEKLY\r\n");
    return text + "END:VCALENDAR\r\n";
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 processCpuNs()
{
    timespec at{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &at);
    return qint64(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
}

// The store on a private session bus, holding one calendar, and a store module per build read.
struct StoreBench
{
    // One build's module, and a store of it opened for the later reads.
    struct Build
    {
        QString name;
        QString folder;
        bool twoLimits = false;
        QLibrary library;
        NookCreateEdsStore create = nullptr;
        EdsStore* store = nullptr;
        qint64 listed = 0;
        // The heap the store kept once connected and read, in bytes.
        qint64 keptBytes = 0;
        // When `store` last said it changed, and first did since `changedFirstNs` was cleared (steadyNs()).
        std::atomic<qint64> changedLastNs = 0;
        std::atomic<qint64> changedFirstNs = 0;

        // On the store's thread.
        void noteChanged()
        {
            const qint64 at = steadyNs();
            changedLastNs.store(at);
            qint64 none = 0;
            changedFirstNs.compare_exchange_strong(none, at);
        }

        // The events of [kNow - 30 min, kNow + hours] as `store` lists them.
        QList<CalendarEventItem> read(EdsStore* from, int hours) const
        {
            std::promise<QList<CalendarEventItem>> answer;
            const auto done = [&](QList<CalendarEventItem> items) { answer.set_value(std::move(items)); };
            const QDateTime start = kNow.addSecs(-1800);
            const QDateTime end = kNow.addSecs(qint64(hours) * 3600);
            if (twoLimits)
                reinterpret_cast<nookbench::TwoLimitsStore*>(from)->fetchEvents(start, end, {}, from->newCancellation(),
                                                                                done);
            else
                from->fetchEvents(start, end, {}, from->newCancellation(), done);
            return answer.get_future().get();
        }
        // A new store of this build, connected to the registry; null when it does not connect.
        EdsStore* connect(EdsStore::Changed changed = [] {}) const
        {
            EdsStore* opened = create(std::move(changed));
            std::promise<bool> connected;
            opened->open(opened->newCancellation(), [&](bool c) { connected.set_value(c); });
            if (!connected.get_future().get()) {
                delete opened;
                return nullptr;
            }
            return opened;
        }
        // The kept store, connected and read until it lists the calendar.
        bool keep()
        {
            store = connect([this] { noteChanged(); });
            return store && readWhole(store, 24, listed) >= listed;
        }
        // Read until it lists everything: the first read of a store that does not wait for its calendars lists
        // nothing of those still opening.
        qint64 readWhole(EdsStore* from, int hours, qint64 whole) const
        {
            qint64 n = 0;
            for (int tries = 0; tries < 600 && (n = read(from, hours).size()) < whole; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return n;
        }
    };

    QString scenario;
    std::unique_ptr<EdsSession> session;
    std::vector<std::unique_ptr<Build>> builds;
    // A calendar app's connection to the calendar, made at the first edit.
    ESourceRegistry* registry = nullptr;
    ECalClient* editor = nullptr;

    static StoreBench& shared()
    {
        static StoreBench bench;
        return bench;
    }

    // The stores' threads, then the store's services, end while the application still runs.
    void stop()
    {
        g_clear_object(&editor);
        g_clear_object(&registry);
        for (const auto& build : builds)
            delete std::exchange(build->store, nullptr);
        builds.clear();
        session.reset();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDir(data + "/evolution").removeRecursively();
        QDir(config + "/evolution").removeRecursively();
    }

    // Starts the store with `calendar` and opens each build's module; false where it cannot run here.
    bool start(const QString& name, const QByteArray& calendarText)
    {
        scenario = name;
        if (const QString why = EdsSession::missing(); !why.isEmpty()) {
            std::fprintf(stderr, "calendar store benchmarks skipped: %s\n", qPrintable(why));
            return false;
        }
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDir().mkpath(data + "/evolution/calendar/bench");
        QDir().mkpath(config + "/evolution/sources");
        QFile calendar(data + "/evolution/calendar/bench/calendar.ics");
        QFile source(config + "/evolution/sources/bench.source");
        if (!calendar.open(QIODevice::WriteOnly) || !source.open(QIODevice::WriteOnly))
            return false;
        calendar.write(calendarText);
        source.write("[Data Source]\nDisplayName=Bench\nEnabled=true\nParent=local-stub\n\n"
                     "[Calendar]\nBackendName=local\nColor=#62a0ea\nSelected=true\n");
        calendar.close();
        source.close();
        session = std::make_unique<EdsSession>();
        if (!session->start())
            return false;
        QStringList folders = {QStringLiteral("new:") + QCoreApplication::applicationDirPath() + "/../app"};
        if (const QString baseline = qEnvironmentVariable("NOOK_BENCH_STORE_BASELINE"); !baseline.isEmpty())
            folders.prepend(QStringLiteral("baseline:") + baseline);
        for (const QString& folder : folders) {
            auto build = std::make_unique<Build>();
            build->name = folder.section(u':', 0, 0);
            build->folder = folder.section(u':', 1);
            build->twoLimits =
                build->name == u"baseline" && qEnvironmentVariableIntValue("NOOK_BENCH_STORE_BASELINE_LIMITS") == 2;
            build->library.setFileName(build->folder + u'/' + QLatin1String(kNookEdsModuleFile));
            build->library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            build->create = reinterpret_cast<NookCreateEdsStore>(build->library.resolve(kNookEdsModuleEntry));
            if (!build->create)
                return false;
            malloc_trim(0);
            const qint64 before = qint64(mallinfo2().uordblks);
            build->store = build->connect([b = build.get()] { b->noteChanged(); });
            if (!build->store)
                return false;
            // The first reads open the calendar; it is read once it is open and stays so.
            qint64 last = -1;
            for (int tries = 0; tries < 600 && (build->listed == 0 || build->listed != last); ++tries) {
                last = build->listed;
                build->listed = build->read(build->store, 24).size();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            malloc_trim(0);
            build->keptBytes = qint64(mallinfo2().uordblks) - before;
            builds.push_back(std::move(build));
        }
        return true;
    }

    // While it lives, only `build`'s kept store is connected: the process's CPU time is its alone.
    class Alone
    {
    public:
        Alone(StoreBench& bench, std::size_t build) : m_bench(bench), m_build(build)
        {
            for (std::size_t other = 0; other < bench.builds.size(); ++other)
                if (other != build)
                    delete std::exchange(bench.builds[other]->store, nullptr);
        }
        ~Alone()
        {
            for (std::size_t other = 0; other < m_bench.builds.size(); ++other)
                if (other != m_build && !m_bench.builds[other]->keep())
                    std::fprintf(stderr, "calendar store: %s did not connect again\n",
                                 qPrintable(m_bench.builds[other]->name));
        }
        Alone(const Alone&) = delete;
        Alone& operator=(const Alone&) = delete;

    private:
        StoreBench& m_bench;
        std::size_t m_build;
    };

    // Waits until `b`'s store has not said it changed for `quietNs`.
    static void quiet(const Build& b, qint64 quietNs)
    {
        using namespace std::chrono_literals;
        for (const qint64 from = steadyNs();
             steadyNs() - b.changedLastNs.load() < quietNs && steadyNs() - from < 30'000'000'000;)
            std::this_thread::sleep_for(10ms);
    }

    // The meeting the edits change, in the day read: a single meeting of "big"; in "moved", today's moved
    // occurrence of a series, alone (the day shows none of the series' own title, and the store's file backend
    // breaks on a second edit of all occurrences from a moved one).
    struct Edited
    {
        const char* uid;
        const char* rid;
        ECalObjModType mod;
    };
    Edited edited() const
    {
        if (scenario == u"big")
            return {"single-5100@bench", nullptr, E_CAL_OBJ_MOD_ALL};
        return {"series-0@bench", "20260302T100000", E_CAL_OBJ_MOD_THIS};
    }

    // The client that edits the calendar, connected at the first call; null when it does not connect (`state`
    // skipped).
    ECalClient* editingClient(benchmark::State& state)
    {
        if (editor)
            return editor;
        GError* error = nullptr;
        if (!registry)
            registry = e_source_registry_new_sync(nullptr, &error);
        ESource* source = registry ? e_source_registry_ref_source(registry, "bench") : nullptr;
        if (source)
            editor = E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr,
                                                            &error));
        if (error)
            std::fprintf(stderr, "calendar store edit: %s\n", error->message);
        g_clear_error(&error);
        g_clear_object(&source);
        if (!editor)
            state.SkipWithError("the calendar could not be opened for editing");
        return editor;
    }

    // `meeting` written for `mod` as a calendar app writes it, and let go; false where the store refuses it
    // (`state` skipped).
    bool write(benchmark::State& state, ECalComponent* meeting, ECalObjModType mod)
    {
        GError* error = nullptr;
        const bool written = e_cal_client_modify_object_sync(editor, e_cal_component_get_icalcomponent(meeting), mod,
                                                             E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(meeting);
        if (!written) {
            std::fprintf(stderr, "calendar store edit: %s\n", error ? error->message : "refused");
            g_clear_error(&error);
            state.SkipWithError("the store refused the edit");
        }
        return written;
    }

    // The edited meeting as the store holds it, given `title`; null when the store does not hand it over.
    ECalComponent* retitled(const QByteArray& title)
    {
        ICalComponent* held = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_object_sync(editor, edited().uid, edited().rid, &held, nullptr, &error)) {
            std::fprintf(stderr, "calendar store edit: %s\n", error ? error->message : "no meeting");
            g_clear_error(&error);
            return nullptr;
        }
        ECalComponent* meeting = e_cal_component_new_from_icalcomponent(held);
        ECalComponentText* text = e_cal_component_text_new(title.constData(), nullptr);
        e_cal_component_set_summary(meeting, text);
        e_cal_component_text_free(text);
        e_cal_component_commit_sequence(meeting);
        return meeting;
    }
};

void BM_StoreRead(benchmark::State& state, std::size_t build, int hours)
{
    const StoreBench::Build& b = *StoreBench::shared().builds.at(build);
    qint64 count = 0;
    for (auto _ : state)
        count = b.read(b.store, hours).size();
    state.counters["events"] = double(count);
    state.counters["kept_heap_kib"] = double(b.keptBytes) / 1024;
}

// From a new store's connection to the registry to its first read listing the whole day.
void BM_StoreFirstRead(benchmark::State& state, std::size_t build)
{
    const StoreBench::Build& b = *StoreBench::shared().builds.at(build);
    qint64 count = 0;
    qint64 cpuNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EdsStore* fresh = b.connect();
        state.ResumeTiming();
        if (!fresh) {
            state.SkipWithError("the store did not connect");
            return;
        }
        const qint64 cpu = processCpuNs();
        count = b.readWhole(fresh, 24, b.listed);
        cpuNs += processCpuNs() - cpu;
        state.PauseTiming();
        delete fresh;
        state.ResumeTiming();
    }
    state.counters["events"] = double(count);
    // The process's: the kept stores are idle meanwhile.
    state.counters["cpu_ms"] = double(cpuNs) / 1e6 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// From an edit written to the store (one meeting of the day retitled) to the read of the build's kept store
// that lists the new title; with the time to the store's first change callback after the edit, and the reads
// it took.
void BM_StoreEdit(benchmark::State& state, std::size_t build)
{
    using namespace std::chrono_literals;
    constexpr qint64 kPatienceNs = 30'000'000'000;
    StoreBench& bench = StoreBench::shared();
    StoreBench::Build& b = *bench.builds.at(build);
    if (!bench.editingClient(state))
        return;
    // Unique across builds and repetitions.
    static int edits = 0;
    double changedMs = 0;
    qint64 reads = 0;
    for (auto _ : state) {
        // Earlier edits, this build's or another's, are over, with what the stores ask of the store after them
        // (a read of the whole calendar): an edit written meanwhile would wait for it.
        StoreBench::quiet(b, 2'500'000'000);
        const QByteArray title = "Edited " + QByteArray::number(++edits);
        ECalComponent* meeting = bench.retitled(title);
        if (!meeting) {
            state.SkipWithError("the meeting could not be read");
            break;
        }
        b.changedFirstNs.store(0);
        const qint64 start = steadyNs();
        if (!bench.write(state, meeting, bench.edited().mod))
            break;
        bool listed = false;
        qint64 n = 0;
        while (true) {
            ++n;
            const QList<CalendarEventItem> items = b.read(b.store, 24);
            listed = std::any_of(items.begin(), items.end(),
                                 [&](const CalendarEventItem& e) { return e.title == QLatin1String(title); });
            if (listed || steadyNs() - start > kPatienceNs)
                break;
            // The store's thread has its own work between reads.
            std::this_thread::sleep_for(20ms);
        }
        state.SetIterationTime(double(steadyNs() - start) / 1e9);
        if (!listed) {
            state.SkipWithError("the store did not list the edit");
            break;
        }
        // The callback may come after the listing.
        while (b.changedFirstNs.load() == 0 && steadyNs() - start < kPatienceNs)
            std::this_thread::sleep_for(1ms);
        if (b.changedFirstNs.load() == 0) {
            state.SkipWithError("the store did not say it changed");
            break;
        }
        changedMs += double(b.changedFirstNs.load() - start) / 1e6;
        reads += n;
    }
    if (state.iterations() > 0) {
        state.counters["changed_ms"] = changedMs / double(state.iterations());
        state.counters["reads"] = double(reads) / double(state.iterations());
    }
}

// The process's CPU time an edit (one meeting of the day retitled, as above) costs with `build`'s store alone
// connected: from the write until well past the store's last change callback, less what the idle process spends
// in as long; the time of an iteration is that CPU time.
void BM_StoreEditCpu(benchmark::State& state, std::size_t build)
{
    using namespace std::chrono_literals;
    StoreBench& bench = StoreBench::shared();
    StoreBench::Build& b = *bench.builds.at(build);
    if (!bench.editingClient(state))
        return;
    const StoreBench::Alone alone(bench, build);
    static int edits = 0;
    // Long past any check a write brings on.
    constexpr qint64 kSettleNs = 3'000'000'000;
    double idleMs = 0;
    for (auto _ : state) {
        StoreBench::quiet(b, kSettleNs);
        const QByteArray title = "Edited for CPU " + QByteArray::number(++edits);
        ECalComponent* meeting = bench.retitled(title);
        if (!meeting) {
            state.SkipWithError("the meeting could not be read");
            break;
        }
        // What the idle process spends.
        const qint64 idleFrom = processCpuNs();
        const qint64 idleWall = steadyNs();
        std::this_thread::sleep_for(1s);
        const double idlePerNs = double(processCpuNs() - idleFrom) / double(steadyNs() - idleWall);
        b.changedFirstNs.store(0);
        const qint64 cpu = processCpuNs();
        const qint64 start = steadyNs();
        if (!bench.write(state, meeting, bench.edited().mod))
            break;
        while (b.changedFirstNs.load() == 0 && steadyNs() - start < 30'000'000'000)
            std::this_thread::sleep_for(10ms);
        StoreBench::quiet(b, kSettleNs);
        const qint64 wall = steadyNs() - start;
        const double idle = idlePerNs * double(wall);
        idleMs += idle / 1e6;
        state.SetIterationTime(std::max(0.0, double(processCpuNs() - cpu) - idle) / 1e9);
        const QList<CalendarEventItem> items = b.read(b.store, 24);
        if (std::none_of(items.begin(), items.end(),
                         [&](const CalendarEventItem& e) { return e.title == QLatin1String(title); })) {
            state.SkipWithError("the store did not list the edit");
            break;
        }
    }
    if (state.iterations() > 0)
        state.counters["idle_ms"] = idleMs / double(state.iterations());
}

// A meeting held as one moved occurrence (RECURRENCE-ID with a rule, no series), received as an invitation for
// single occurrences brings it, then moved this-and-future by 30 minutes as a calendar app moves it: from the
// move's writing until `build`'s store lists the meeting at its new time and no longer at its old one (at most
// kPatienceNs; the iterations that reach it are counted as `stale`).
void BM_StoreRangeMove(benchmark::State& state, std::size_t build)
{
    using namespace std::chrono_literals;
    constexpr qint64 kPatienceNs = 10'000'000'000;
    StoreBench& bench = StoreBench::shared();
    StoreBench::Build& b = *bench.builds.at(build);
    ECalClient* client = bench.editingClient(state);
    if (!client)
        return;
    static int meetings = 0;
    int stale = 0;
    const QDateTime at = kNow.addSecs(2 * 3600).toTimeZone(QTimeZone("Europe/Berlin"));
    const QByteArray rid = at.toString("yyyyMMdd'T'HHmm'00'").toLatin1();
    const QByteArray end = at.addSecs(1800).toString("yyyyMMdd'T'HHmm'00'").toLatin1();
    const auto lists = [&](const QList<CalendarEventItem>& items, const QByteArray& title) {
        return std::any_of(items.begin(), items.end(),
                           [&](const CalendarEventItem& e) { return e.title == QLatin1String(title); });
    };
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray n = QByteArray::number(++meetings);
        const QByteArray uid = "orph-" + n + "@bench";
        const QByteArray before = "Orph " + n + " a";
        const QByteArray after = "Orph " + n + " range";
        const QByteArray invitation =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nMETHOD:PUBLISH\r\nBEGIN:VEVENT\r\nUID:" + uid +
            "\r\nSUMMARY:" + before + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:" + rid +
            "\r\nDTEND;TZID=Europe/Berlin:" + end + "\r\nRECURRENCE-ID;TZID=Europe/Berlin:" + rid +
            "\r\nRRULE:FREQ=DAILY;COUNT=3\r\nSEQUENCE:1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        ICalComponent* received = i_cal_component_new_from_string(invitation.constData());
        GError* error = nullptr;
        const bool taken = e_cal_client_receive_objects_sync(client, received, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                             &error);
        g_object_unref(received);
        bool shown = false;
        for (const qint64 from = steadyNs(); taken && !shown && steadyNs() - from < 30'000'000'000;) {
            shown = lists(b.read(b.store, 24), before);
            std::this_thread::sleep_for(20ms);
        }
        ICalComponent* held = nullptr;
        if (!shown || !e_cal_client_get_object_sync(client, uid.constData(), rid.constData(), &held, nullptr, &error)) {
            std::fprintf(stderr, "calendar store range move: %s\n", error ? error->message : "not listed");
            g_clear_error(&error);
            state.SkipWithError("the meeting was not taken in");
            break;
        }
        StoreBench::quiet(b, 3'000'000'000);
        ECalComponent* meeting = e_cal_component_new_from_icalcomponent(held);
        ECalComponentDateTime* from = e_cal_component_get_dtstart(meeting);
        ECalComponentDateTime* to = e_cal_component_get_dtend(meeting);
        for (ECalComponentDateTime* value : {from, to})
            i_cal_time_adjust(e_cal_component_datetime_get_value(value), 0, 0, 30, 0);
        e_cal_component_set_dtstart(meeting, from);
        e_cal_component_set_dtend(meeting, to);
        e_cal_component_datetime_free(from);
        e_cal_component_datetime_free(to);
        ECalComponentText* text = e_cal_component_text_new(after.constData(), nullptr);
        e_cal_component_set_summary(meeting, text);
        e_cal_component_text_free(text);
        e_cal_component_commit_sequence(meeting);
        state.ResumeTiming();
        const qint64 start = steadyNs();
        if (!bench.write(state, meeting, E_CAL_OBJ_MOD_THIS_AND_FUTURE))
            break;
        bool moved = false;
        while (!moved && steadyNs() - start < kPatienceNs) {
            const QList<CalendarEventItem> items = b.read(b.store, 24);
            moved = lists(items, after) && !lists(items, before);
            if (!moved)
                std::this_thread::sleep_for(20ms);
        }
        state.SetIterationTime(double(steadyNs() - start) / 1e9);
        stale += moved ? 0 : 1;
    }
    state.counters["stale"] = double(stale);
}

// Another calendar app, in a process of its own (this program, started with kWriterArgument): writes the edited
// meeting, retitled, every `everyMs` for `seconds`; prints how many writes it made.
constexpr const char* kWriterArgument = "--write-calendar";

int writeCalendar(const QStringList& args)
{
    // UID, RECURRENCE-ID ("-" for none), mod, seconds, every ms.
    if (args.size() < 5)
        return 2;
    const QByteArray uid = args[0].toUtf8();
    const QByteArray rid = args[1] == u"-" ? QByteArray() : args[1].toUtf8();
    const auto mod = ECalObjModType(args[2].toInt());
    const qint64 seconds = args[3].toLongLong();
    const int everyMs = args[4].toInt();
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    ESource* source = registry ? e_source_registry_ref_source(registry, "bench") : nullptr;
    EClient* client =
        source ? e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr, &error) : nullptr;
    int writes = 0;
    for (const qint64 from = steadyNs(); client && steadyNs() - from < seconds * 1'000'000'000;) {
        ICalComponent* held = nullptr;
        if (e_cal_client_get_object_sync(E_CAL_CLIENT(client), uid.constData(),
                                         rid.isEmpty() ? nullptr : rid.constData(), &held, nullptr, &error)) {
            ECalComponent* meeting = e_cal_component_new_from_icalcomponent(held);
            ECalComponentText* text =
                e_cal_component_text_new(QByteArray("Written " + QByteArray::number(writes)).constData(), nullptr);
            e_cal_component_set_summary(meeting, text);
            e_cal_component_text_free(text);
            e_cal_component_commit_sequence(meeting);
            writes += e_cal_client_modify_object_sync(E_CAL_CLIENT(client), e_cal_component_get_icalcomponent(meeting),
                                                      mod, E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
            g_object_unref(meeting);
        }
        if (error)
            std::fprintf(stderr, "calendar writer: %s\n", error->message);
        g_clear_error(&error);
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
    if (error)
        std::fprintf(stderr, "calendar writer: %s\n", error->message);
    g_clear_error(&error);
    g_clear_object(&client);
    g_clear_object(&source);
    g_clear_object(&registry);
    std::printf("%d\n", writes);
    return client || writes > 0 ? 0 : 1;
}

// Another app writes to the calendar every 0.3 s for a minute ($NOOK_BENCH_STORE_WRITE_SECONDS), with `build`'s
// store alone connected: the process's CPU time over the writes and until the store is quiet, less what the idle
// process spends in as long (the iteration's time), as a share of a core over the writes, and the CPU time the
// store's calendar factory (and its backends) spent meanwhile.
void BM_StoreWriteMinute(benchmark::State& state, std::size_t build)
{
    using namespace std::chrono_literals;
    StoreBench& bench = StoreBench::shared();
    StoreBench::Build& b = *bench.builds.at(build);
    const StoreBench::Alone alone(bench, build);
    const qint64 seconds = qEnvironmentVariableIsSet("NOOK_BENCH_STORE_WRITE_SECONDS")
                               ? qEnvironmentVariableIntValue("NOOK_BENCH_STORE_WRITE_SECONDS")
                               : 60;
    double share = 0;
    double factoryMs = 0;
    double writes = 0;
    for (auto _ : state) {
        StoreBench::quiet(b, 3'000'000'000);
        const qint64 idleFrom = processCpuNs();
        const qint64 idleWall = steadyNs();
        std::this_thread::sleep_for(1s);
        const double idlePerNs = double(processCpuNs() - idleFrom) / double(steadyNs() - idleWall);
        const StoreBench::Edited e = bench.edited();
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 cpu = processCpuNs();
        const qint64 factory = bench.session->factoryCpuMs();
        const qint64 start = steadyNs();
        writer.start(QCoreApplication::applicationFilePath(),
                     {QLatin1String(kWriterArgument), QLatin1String(e.uid),
                      e.rid ? QLatin1String(e.rid) : QLatin1String("-"), QString::number(int(e.mod)),
                      QString::number(seconds), QStringLiteral("300")});
        if (!writer.waitForFinished(int(seconds * 1000 + 60'000)) || writer.exitCode() != 0) {
            state.SkipWithError("the other app did not write");
            break;
        }
        const qint64 writing = steadyNs() - start;
        StoreBench::quiet(b, 3'000'000'000);
        const double app = double(processCpuNs() - cpu) - idlePerNs * double(steadyNs() - start);
        state.SetIterationTime(std::max(0.0, app) / 1e9);
        share += app / double(writing);
        factoryMs += double(bench.session->factoryCpuMs() - factory);
        writes += writer.readAllStandardOutput().trimmed().toDouble();
    }
    if (state.iterations() > 0) {
        const double n = double(state.iterations());
        state.counters["core_share"] = share / n;
        state.counters["factory_cpu_ms"] = factoryMs / n;
        state.counters["writes"] = writes / n;
    }
}

void registerStoreBenchmarks()
{
    StoreBench& bench = StoreBench::shared();
    for (std::size_t build = 0; build < bench.builds.size(); ++build) {
        const std::string prefix = '/' + bench.scenario.toStdString() + '/' + bench.builds[build]->name.toStdString();
        benchmark::RegisterBenchmark(("BM_StoreFirstRead" + prefix).c_str(), BM_StoreFirstRead, build)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        for (const int hours : {24, 7 * 24}) {
            const std::string name = "BM_StoreRead" + prefix + '/' + std::to_string(hours) + 'h';
            benchmark::RegisterBenchmark(name.c_str(), BM_StoreRead, build, hours)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(("BM_StoreEdit" + prefix).c_str(), BM_StoreEdit, build)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("BM_StoreEditCpu" + prefix).c_str(), BM_StoreEditCpu, build)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("BM_StoreRangeMove" + prefix).c_str(), BM_StoreRangeMove, build)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("BM_StoreWriteMinute" + prefix).c_str(), BM_StoreWriteMinute, build)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kWriterArgument) == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        return writeCalendar(args);
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // One store calendar a run: $NOOK_BENCH_STORE_CALENDAR, "moved" (the default) or "big".
    const bool big = qEnvironmentVariable("NOOK_BENCH_STORE_CALENDAR") == u"big";
    if (StoreBench::shared().start(big ? QStringLiteral("big") : QStringLiteral("moved"),
                                   big ? bigCalendarText() : movedSeriesText()))
        registerStoreBenchmarks();
    else
        std::fprintf(stderr, "calendar store benchmarks skipped: the store did not start\n");
    benchmark::RunSpecifiedBenchmarks();
    StoreBench::shared().stop();
    return 0;
}
