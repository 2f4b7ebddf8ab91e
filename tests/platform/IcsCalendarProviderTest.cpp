/*
 * Exercises IcsCalendarProvider against real folders in a temporary home, with a fake clock and
 * fake timers standing in for time. Each test builds a provider from the fixture's Options and
 * grants access through requestAccess. It then writes .ics files and checks fetchUpcomingEvents,
 * watchedPaths, hasPendingChange and the storeChanged signal. Together the tests cover consent and
 * folder permissions, which folders are read and in what order, and skipping files that could
 * block or cost too much. They also cover coalesced change notices, re-reading only changed files,
 * and the start/stop lifetime of watching and the hourly notice.
 */
#include "platform/calendar/IcsCalendarProvider.h"

#include "support/CpuTime.h"
#include "support/FakeClock.h"
#include "support/FakeTimers.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a minimal one-event calendar with CRLF line endings and a 30-minute duration; start is a
// UTC timestamp. With the fixture clock at 09:00 and a 24-hour fetch window, starts later that day
// fall inside the window.
QByteArray event(const QByteArray& uid, const QByteArray& start, const QByteArray& summary = "Meeting")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
           "\r\nDTSTART:" + start + "\r\nDURATION:PT30M\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A provider over folders in a temporary home, with virtual time.
class IcsProviderTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // Virtual time: the provider reads this clock, and the timers fire only when a test advances
    // them, so the 500 ms and hourly checks below are exact.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    FakeTimers timers{clock};
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    // Read by the isReadable seam only, so a test can make the folder unreadable even when running
    // as root.
    bool readable = true;

    QString calendars() const { return home.filePath("Nookling/calendars"); }

    IcsCalendarProvider::Options options(bool seam = false)
    {
        IcsCalendarProvider::Options o;
        // The private calendars folder comes first, then the evolution calendar and tasks folders
        // as one group; the later tests rely on this order of reading.
        o.folders = {calendars(), {home.filePath("evolution/calendar"), home.filePath("evolution/tasks")}, {}, {}};
        if (seam)
            o.isReadable = [this](const QString& path) { return readable && QFileInfo(path).isDir(); };
        return o;
    }

    static QList<CalendarEventItem> fetchEvents(IcsCalendarProvider& provider)
    {
        std::optional<QList<CalendarEventItem>> answer;
        provider.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& events) { answer = events; });
        // On timeout the test fails here but continues with an empty list, rather than throwing
        // from value() on an empty optional.
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 30000));
        return answer.value_or(QList<CalendarEventItem>{});
    }

    static QStringList titles(const QList<CalendarEventItem>& events)
    {
        QStringList out;
        for (const auto& e : events)
            out.append(e.title);
        return out;
    }

    void connect(IcsCalendarProvider& provider)
    {
        // A failed ASSERT in this helper returns only from the helper, by gtest's rules, so
        // callers go on after a refused grant.
        bool granted = false;
        provider.requestAccess([&](bool g) { granted = g; });
        ASSERT_TRUE(granted);
    }
};

TEST_F(IcsProviderTest, ConnectGivesConsentAndCreatesAPrivateFolder)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    EXPECT_FALSE(provider.isAuthorized());
    bool answered = false;
    // No consent yet: the callback runs synchronously with an empty list, which answered checks
    // right after the call.
    provider.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& events) {
        answered = true;
        EXPECT_TRUE(events.isEmpty());
    });
    EXPECT_TRUE(answered) << "without access the answer comes at once";

    std::optional<bool> granted;
    provider.requestAccess([&](bool g) { granted = g; });
    EXPECT_EQ(granted, true);
    EXPECT_TRUE(provider.isAuthorized());
    EXPECT_TRUE(settings.value(IcsCalendarProvider::consentKey()).toBool());
    struct stat st;
    // Granting access must create the calendars folder as a directory with mode 0700, owner-only.
    ASSERT_EQ(::stat(QFile::encodeName(calendars()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // The folder alone is no access without the consent.
    settings.setValue(IcsCalendarProvider::consentKey(), false);
    EXPECT_FALSE(provider.isAuthorized());
}

TEST_F(IcsProviderTest, AnUnreadableFolderWithdrawsAccess)
{
    // Root ignores permission bits, so chmod 0 would not make the folder unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any folder; the seam variant below covers this";
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    // Authorization is checked afresh on each call: mode 0 withdraws it and restoring 0700 gives
    // it back with no new grant.
    ASSERT_EQ(::chmod(QFile::encodeName(calendars()).constData(), 0), 0);
    EXPECT_FALSE(provider.isAuthorized());
    ::chmod(QFile::encodeName(calendars()).constData(), 0700);
    EXPECT_TRUE(provider.isAuthorized());
}

TEST_F(IcsProviderTest, AnUnreadableFolderWithdrawsAccessThroughTheSeam)
{
    IcsCalendarProvider provider(clock, timers, settings, options(true));
    connect(provider);
    readable = false;
    EXPECT_FALSE(provider.isAuthorized());
    bool empty = false;
    // While the seam reports unreadable, a fetch answers at once with an empty list, as it does
    // without consent.
    provider.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& events) { empty = events.isEmpty(); });
    EXPECT_TRUE(empty);
    readable = true;
    EXPECT_TRUE(provider.isAuthorized());
}

TEST_F(IcsProviderTest, ReadsOwnFoldersLinkedFoldersAndEvolutionInOrder)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    // B starts an hour before A/Z, yet A/Z is expected first: results follow the order in which
    // folders and names are read, not start times.
    writeFile(calendars() + "/b.ics", event("b", "20260302T120000Z", "B"));
    writeFile(calendars() + "/a/z.ics", event("a", "20260302T130000Z", "A/Z"));
    writeFile(home.filePath("synced/work/1.ics"), event("s", "20260302T140000Z", "Synced"));
    ASSERT_TRUE(QFile::link(home.filePath("synced"), calendars() + "/linked"));
    // A link back up the tree is followed once only.
    ASSERT_TRUE(QFile::link(calendars(), calendars() + "/a/loop"));
    writeFile(home.filePath("evolution/calendar/system/calendar.ics"), event("e", "20260302T150000Z", "Evolution"));
    // Not named .ics, so it is not read even though its content is a valid calendar.
    writeFile(calendars() + "/notes.txt", event("t", "20260302T160000Z", "Not a calendar"));

    // Expected order traced: a/z.ics, then b.ics, then linked/work/1.ics in the own folder, then
    // the evolution folder; the a/loop link adds no second A/Z or B.
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"A/Z", "B", "Synced", "Evolution"}));
}

// Evolution's calendar folders are read as its descriptions switch them: a calendar on and shown, or its built-in
// one not described, is read; one hidden, switched off, below a source switched off, or removed (its folder left
// behind without a description) is not; and none while another store reads them.
TEST_F(IcsProviderTest, EvolutionsSwitchesDecideWhichOfItsCalendarsAreRead)
{
    bool elsewhere = false;
    IcsCalendarProvider::Options o = options();
    // Points the provider at the descriptions written by source() below; each is named by the
    // folder it describes plus .source.
    o.folders.sourcesDir = home.filePath("sources");
    o.collectionsReadElsewhere = [&] { return elsewhere; };
    IcsCalendarProvider provider(clock, timers, settings, o);
    connect(provider);
    const auto source = [&](const QString& uid, const QByteArray& keys) {
        writeFile(home.filePath("sources/" + uid + ".source"),
                  "[Data Source]\nDisplayName=" + uid.toUtf8() + "\n" + keys);
    };
    const auto calendar = [&](const QString& folder, const QByteArray& title) {
        writeFile(home.filePath("evolution/" + folder + ".ics"), event(title, "20260302T120000Z", title));
    };
    calendar("calendar/system/calendar", "Built-in");
    calendar("calendar/shown/calendar", "Shown");
    source("shown", "Enabled=true\nParent=local-stub\n\n[Calendar]\nBackendName=local\nSelected=true\n");
    calendar("calendar/hidden/calendar", "Hidden");
    source("hidden", "Enabled=true\n[Calendar]\nSelected=false\n");
    calendar("calendar/off/calendar", "Off");
    // The spaces around = must still be understood: this calendar is switched off and is not read.
    source("off", "Enabled = false\n[Calendar]\nSelected=true\n");
    calendar("calendar/account/calendar", "Account");
    source("account", "Parent=acct\n[Calendar]\nSelected=true\n");
    // account has no switch of its own but its parent acct is switched off, so account is not
    // read.
    source("acct", "Enabled=false\n[Collection]\nBackendName=caldav\n");
    calendar("calendar/removed/calendar", "Removed");
    calendar("calendar/loop/calendar", "Loop");
    // A source that is its own parent must not hang the walk; the Selected line is a comment and
    // the calendar is read.
    source("loop", "Parent=loop\n# Selected=false\n[Calendar]\n");
    // The built-in task list, hidden; a calendar's switch means nothing to a task list.
    calendar("tasks/system/tasks", "Built-in tasks");
    source("system-task-list", "[Task List]\nSelected=false\n");
    calendar("tasks/list/tasks", "List");
    source("list", "[Calendar]\nSelected=false\n[Task List]\nSelected=true\n");

    // Calendars come in folder-name order (loop, shown, system) before the tasks group; hidden,
    // off, account, removed and the hidden built-in task list are absent.
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"Loop", "Shown", "Built-in", "List"}));
    // Once another store reads these collections, none of the calendars from the test are
    // returned, not even the built-in one.
    elsewhere = true;
    EXPECT_TRUE(fetchEvents(provider).isEmpty());
}

TEST_F(IcsProviderTest, FifosHugeAndBrokenFilesAreSkippedBesideAGoodOne)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    writeFile(calendars() + "/good.ics", event("g", "20260302T100000Z", "Good"));
    // Opening a FIFO for reading would block until a writer appears, so the fetch answering at all
    // shows it was skipped.
    ASSERT_EQ(::mkfifo(QFile::encodeName(calendars() + "/pipe.ics").constData(), 0600), 0);
    QFile huge(calendars() + "/huge.ics");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(event("h", "20260302T100000Z", "Huge"));
    // One byte past the limit, padded by resize after a valid event, so only the size can exclude
    // it.
    ASSERT_TRUE(huge.resize(IcsLimits().maxFileBytes + 1));
    huge.close();
    writeFile(calendars() + "/broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:nonsense\r\n\xff\xfe");
    // A secondly rule with two billion repeats from the epoch; expanding it in full would take far
    // longer than the CPU bound below.
    writeFile(calendars() + "/runaway.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:r\r\nDTSTART:19700101T000000Z\r\n"
                                            "RRULE:FREQ=SECONDLY;COUNT=2000000000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

    // The FIFO is not waited on (the fetch answers) and the rest is not read at length.
    const CpuTimer work;
    EXPECT_EQ(titles(fetchEvents(provider)), QStringList{"Good"});
    // Bounds the time spent on the whole fetch, catching a full read of the huge file or a full
    // expansion of the runaway rule.
    EXPECT_LT(work.elapsedMs(), 3000);
}

TEST_F(IcsProviderTest, ChangesAreCoalescedAndAReplacedFileStaysWatched)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    provider.start();
    const QString file = calendars() + "/work.ics";
    writeFile(file, event("w", "20260302T100000Z"));
    fetchEvents(provider);
    // The folder is watched, not the file.
    EXPECT_TRUE(provider.watchedPaths().contains(calendars()));
    EXPECT_FALSE(provider.watchedPaths().contains(file));
    QSignalSpy changes(&provider, &CalendarProviding::storeChanged);
    // Flushes the notice raised by writing work.ics before the spy counts, so each burst starts
    // from zero.
    timers.advanceMs(600);
    changes.clear();

    const auto burst = [&](const std::function<void()>& edit) {
        edit();
        // The watcher reports asynchronously, so the test waits for a pending notice instead of
        // advancing timers at once.
        EXPECT_TRUE(waitUntil([&] { return provider.hasPendingChange(); }));
        // Later parts of the same burst join the pending notice.
        QCoreApplication::processEvents();
        // Traced: 499 ms after the notice is pending nothing is sent; one more millisecond sends
        // exactly one, however many writes the burst made.
        timers.advanceMs(499);
        EXPECT_EQ(changes.size(), 0);
        timers.advanceMs(1);
        EXPECT_EQ(changes.size(), 1);
        changes.clear();
    };
    // Edited in place, in several writes.
    burst([&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(event("w", "20260302T110000Z").left(40));
        f.flush();
        f.write(event("w", "20260302T110000Z").mid(40));
    });
    // Replaced by rename, as editors and sync tools save.
    burst([&] {
        writeFile(file + ".tmp", event("w", "20260302T120000Z"));
        // The rename puts a new file under the old name; because the folder is watched, this is
        // seen and the next burst still works.
        ASSERT_TRUE(::rename(QFile::encodeName(file + ".tmp").constData(), QFile::encodeName(file).constData()) == 0);
    });
    // The new file under the old name is followed: an edit of it is noticed too.
    burst([&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\r\n");
    });
}

TEST_F(IcsProviderTest, OnlyChangedFilesAreReadAgainAndThePetsSavesWakeNothing)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    provider.start();
    writeFile(calendars() + "/a.ics", event("a", "20260302T100000Z", "A"));
    writeFile(calendars() + "/b.ics", event("b", "20260302T110000Z", "B"));
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"A", "B"}));
    // Counts files parsed so far; both files were read once.
    EXPECT_EQ(provider.filesLoaded(), 2);
    timers.advanceMs(600);
    QCoreApplication::processEvents();

    // The pet's file, saved beside the calendars folder by save-and-rename.
    const QString pet = home.filePath("Nookling/pet_state.json");
    // Three save-and-rename cycles in the folder that holds calendars, to check that changes there
    // do not count as calendar changes.
    for (int i = 0; i < 3; ++i) {
        writeFile(pet + ".tmp", "{}");
        ASSERT_EQ(::rename(QFile::encodeName(pet + ".tmp").constData(), QFile::encodeName(pet).constData()), 0);
    }
    EXPECT_FALSE(waitUntil([&] { return provider.hasPendingChange(); }, 300));

    // A later fetch, an hour on, reads nothing again; one changed file is read again alone.
    clock.advance(3600);
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"A", "B"}));
    EXPECT_EQ(provider.filesLoaded(), 2);
    writeFile(calendars() + "/b.ics", event("b", "20260302T120000Z", "B2"));
    EXPECT_TRUE(waitUntil([&] { return provider.hasPendingChange(); }));
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"A", "B2"}));
    // Only b.ics was parsed again, taking the count from 2 to 3.
    EXPECT_EQ(provider.filesLoaded(), 3);
}

TEST_F(IcsProviderTest, LinkedFoldersAreFollowedOnceAndOnlyFoldersAreWatched)
{
    QTemporaryDir elsewhere;
    auto o = options();
    // Setting home lets the provider tell links that lead out of the home from those that stay
    // inside it.
    o.folders.home = home.path();
    IcsCalendarProvider provider(clock, timers, settings, o);
    connect(provider);
    provider.start();
    // Linked at the top: followed wherever it points.
    writeFile(elsewhere.filePath("team/t.ics"), event("t", "20260302T100000Z", "Team"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("team"), calendars() + "/team"));
    // Linked further down and leading out of the home (here to /): not followed.
    writeFile(calendars() + "/sync/s.ics", event("s", "20260302T110000Z", "Synced"));
    // Both links sit below the top level and lead outside home, one to the filesystem root, so
    // neither is followed.
    ASSERT_TRUE(QFile::link("/", calendars() + "/sync/root"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), calendars() + "/sync/out"));
    // 300 empty calendars in one folder, to check that many files still cost a single watch on
    // that folder.
    for (int i = 0; i < 300; ++i)
        writeFile(calendars() + QStringLiteral("/many/%1.ics").arg(i), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");

    const CpuTimer work;
    // Synced before Team follows folder-name order, sync then team.
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"Synced", "Team"}));
    EXPECT_LT(work.elapsedMs(), 5000);
    const QStringList watched = provider.watchedPaths();
    for (const QString& path : watched)
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    EXPECT_TRUE(watched.contains(calendars() + "/many"));
    EXPECT_TRUE(watched.contains(calendars() + "/team"));
    EXPECT_FALSE(watched.contains(calendars() + "/sync/root"));
    // Only folders are watched, so the 300 files add at most one watch; the cap allows a few for
    // the rest of the tree.
    EXPECT_LE(watched.size(), 8);
}

TEST_F(IcsProviderTest, FetchesAskedWhileOneWaitsJoinIt)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    writeFile(calendars() + "/a.ics", event("a", "20260302T100000Z", "A"));
    int answers = 0;
    for (int i = 0; i < 20; ++i)
        provider.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& events) {
            EXPECT_EQ(titles(events), QStringList{"A"});
            ++answers;
        });
    // Usually one run has started and the other asks wait as one; a busy machine may finish a run meanwhile.
    const qint64 startedWhileAsking = provider.fetchesRun();
    EXPECT_TRUE(waitUntil([&] { return answers == 20; }));
    // Every ask made while a run waited joined it: once the asks end, at most the one waiting run is left.
    EXPECT_LE(provider.fetchesRun(), startedWhileAsking + 1);
}

TEST_F(IcsProviderTest, AFolderThatCannotBeWatchedIsSkippedQuietly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root watches any folder";
    IcsCalendarProvider provider(clock, timers, settings, options());
    connect(provider);
    provider.start();
    writeFile(calendars() + "/a.ics", event("a", "20260302T100000Z", "A"));
    writeFile(calendars() + "/closed/c.ics", event("c", "20260302T100000Z", "C"));
    ASSERT_EQ(::chmod(QFile::encodeName(calendars() + "/closed").constData(), 0), 0);
    // Static because QtMessageHandler is a plain function pointer, so the lambda below cannot
    // capture locals.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings.append(m); });
    EXPECT_EQ(titles(fetchEvents(provider)), QStringList{"A"});
    // Fires any pending notice, then fetches again, so a failed watch on closed would have had two
    // chances to log.
    timers.advanceMs(600);
    EXPECT_EQ(titles(fetchEvents(provider)), QStringList{"A"});
    // The previous handler is put back before the folder mode is restored and before the
    // assertion, so later output is logged as usual.
    qInstallMessageHandler(previous);
    ::chmod(QFile::encodeName(calendars() + "/closed").constData(), 0700);
    // The closed folder is skipped without any warning that mentions inotify.
    EXPECT_TRUE(warnings.filter("inotify").isEmpty()) << warnings.join('\n').toStdString();
}

// Nothing is watched before start() nor after stop(), whatever reads the folders meanwhile.
TEST_F(IcsProviderTest, TheFoldersAreWatchedFromStartToStopOnly)
{
    writeFile(calendars() + "/a.ics", event("a", "20260302T100000Z", "A"));
    IcsCalendarProvider provider(clock, timers, settings, options());
    EXPECT_TRUE(provider.watchedPaths().isEmpty());
    connect(provider);
    EXPECT_EQ(titles(fetchEvents(provider)), QStringList{"A"});
    // Fetching reads the folders but adds no watches.
    EXPECT_TRUE(provider.watchedPaths().isEmpty());

    provider.start();
    EXPECT_TRUE(provider.watchedPaths().contains(calendars()));
    writeFile(calendars() + "/b.ics", event("b", "20260302T110000Z", "B"));
    EXPECT_TRUE(waitUntil([&] { return provider.hasPendingChange(); }));

    provider.stop();
    EXPECT_TRUE(provider.watchedPaths().isEmpty());
    // stop clears the pending notice raised by b.ics, as well as every watch.
    EXPECT_FALSE(provider.hasPendingChange());
    connect(provider);
    EXPECT_EQ(titles(fetchEvents(provider)), (QStringList{"A", "B"}));
    EXPECT_TRUE(provider.watchedPaths().isEmpty());
    writeFile(calendars() + "/c.ics", event("c", "20260302T120000Z", "C"));
    // After stop, a new file raises no notice within 300 ms.
    EXPECT_FALSE(waitUntil([&] { return provider.hasPendingChange(); }, 300));
}

// From start() to stop() only: the launch starts it with the calendar monitor.
TEST_F(IcsProviderTest, AnHourlyNoticeMovesTheWindowOnWhileStarted)
{
    IcsCalendarProvider provider(clock, timers, settings, options());
    QSignalSpy changes(&provider, &CalendarProviding::storeChanged);
    // The hourly notice needs no consent, only start; before start an hour passes with no signal.
    timers.advance(3600);
    EXPECT_EQ(changes.size(), 0);
    provider.start();
    timers.advance(3600);
    EXPECT_EQ(changes.size(), 1);
    // One notice per hour while started, so two hours give two signals; none after stop.
    timers.advance(3600);
    EXPECT_EQ(changes.size(), 2);
    provider.stop();
    timers.advance(3600);
    EXPECT_EQ(changes.size(), 2);
}

} // namespace
