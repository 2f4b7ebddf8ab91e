// The calendar store provider against the real evolution-data-server, started on a private session bus with
// the test's own HOME: calendars, events and tasks are made through libecal, as another program would.
#include "AppDelegate.h"
#include "EdsStoreFixture.h"

#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "engine/PromptScene.h"
#include "platform/CalendarAppEvents.h"
#include "platform/DaylightSavingEvents.h"
#include "platform/CombinedCalendarProvider.h"
#include "platform/calendar/IcsCalendarProvider.h"
#include "platform/ModuleFolders.h"
#include "platform/PlatformServices.h"
#include "platform/eds/EdsCalendarProvider.h"
#include "platform/eds/EdsHeldCalendar.h"
#include "platform/eds/EdsStoreModule.h"
#include "platform/eds/EdsStoreThread.h"
#include "services/CalendarManager.h"
#include "support/EdsSession.h"
#include "support/FakeClock.h"
#include "support/FakeTimers.h"
#include "support/RecordingCalendarAlerts.h"
#include "support/ScopedTimeZone.h"
#include "support/ScriptedRandom.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>

#include <libecal/libecal.h>

// Events and tasks made in the store by another program reach the agenda with their calendar's name and
// colour, the meeting alert with its join link, and the due-task alert; an event added or removed later
// shows at the refresh its change brings.
TEST_F(EdsStoreTest, AlertsAgendaAndJoinSeeTheStoresEventsAndFollowItsChanges)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.add(vevent("sync-1", "Design sync", now.addSecs(5 * 60 + 30), 30,
                    "DESCRIPTION:Join at https://us02web.zoom.us/j/123456789?pwd=abc now\r\n"));
    // Daily at this time plus two hours, since three days ago: only today's occurrence is in the window.
    work.add(vevent("standup-1", "Standup", now.addDays(-3).addSecs(2 * 3600), 15, "RRULE:FREQ=DAILY\r\n"));
    work.add(vevent("gone-1", "Cancelled talk", now.addSecs(3600), 30, "STATUS:CANCELLED\r\n"));
    work.add(vevent("later-1", "Next week", now.addDays(7), 30));
    StoreCalendar& chores = calendar("Chores", "#33d17a", true);
    chores.add("BEGIN:VTODO\r\nUID:bins-1\r\nSUMMARY:Take out the bins\r\nDUE:" + icalTime(now.addSecs(4 * 60)) +
               "\r\nEND:VTODO\r\n");
    chores.add("BEGIN:VTODO\r\nUID:done-1\r\nSUMMARY:Done already\r\nSTATUS:COMPLETED\r\nDUE:" +
               icalTime(now.addSecs(4 * 60)) + "\r\nEND:VTODO\r\n");

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    provider.start();
    CalendarManager manager(provider, Clock::system(), timers, settings);
    RecordingCalendarAlerts alerts;
    alerts.listenTo(manager);
    manager.start();
    ASSERT_TRUE(waitUntil([&] { return manager.upcomingEvents().size() >= 2; }, 20000));

    const QList<CalendarEventItem> events = manager.upcomingEvents();
    ASSERT_EQ(events.size(), 2) << "the cancelled event and next week's stay out";
    const CalendarEventItem* sync = find(events, "Design sync");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->id, "sync-1@" + icalTime(now.addSecs(5 * 60 + 30)));
    EXPECT_EQ(sync->startDate, now.addSecs(5 * 60 + 30));
    EXPECT_EQ(sync->endDate, now.addSecs(35 * 60 + 30));
    EXPECT_EQ(sync->calendarTitle, "Work");
    EXPECT_EQ(sync->calendarColorHex, "#62A0EA");
    ASSERT_TRUE(sync->meetingURL);
    EXPECT_EQ(sync->meetingURL->toString(), "https://us02web.zoom.us/j/123456789?pwd=abc");
    const CalendarEventItem* standup = find(events, "Standup");
    ASSERT_NE(standup, nullptr);
    EXPECT_EQ(standup->startDate, now.addSecs(2 * 3600));
    EXPECT_FALSE(standup->meetingURL);

    // Between five and a half minutes and half a minute less away, with the seconds the test took.
    ASSERT_FALSE(alerts.calls.empty());
    EXPECT_EQ(alerts.calls.front().id, sync->id);
    EXPECT_EQ(alerts.calls.front().phase, CalendarAlertPhase::advance);
    EXPECT_GE(alerts.calls.front().minutes, 5);
    EXPECT_LE(alerts.calls.front().minutes, 6);

    ASSERT_TRUE(waitUntil([&] { return !manager.dueReminders().isEmpty(); }, 10000));
    ASSERT_EQ(manager.dueReminders().size(), 1) << "the completed task stays out";
    const ReminderTaskItem& bins = manager.dueReminders().front();
    EXPECT_EQ(bins.title, "Take out the bins");
    EXPECT_EQ(bins.listTitle, "Chores");
    EXPECT_EQ(bins.dueDate, now.addSecs(4 * 60));
    manager.evaluateUpcomingAlerts();
    EXPECT_EQ(alerts.calls.back().id, "rem_" + bins.id);

    // Changes come from the store's views: no polling is going on here.
    work.add(vevent("review-1", "Code review", now.addSecs(3 * 3600), 45));
    EXPECT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Code review"); }, 10000));
    work.remove("sync-1");
    EXPECT_TRUE(waitUntil([&] { return !find(manager.upcomingEvents(), "Design sync"); }, 10000));
    EXPECT_EQ(manager.upcomingEvents().size(), 2);

    // Reading the store changes nothing in it: a calendar's view reports what a read changed before the next
    // change made there, so between the refreshes two changes bring on, the store reports only the second.
    work.add(vevent("mark-1", "First mark", now.addSecs(4 * 3600), 15));
    ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "First mark"); }));
    const int reportedBefore = *reported;
    work.add(vevent("mark-2", "Second mark", now.addSecs(5 * 3600), 15));
    ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Second mark"); }));
    EXPECT_EQ(*reported - reportedBefore, 1);
}

// A task list's changes reach the reminders without a refresh, and a task due in a zone only its list defines
// is due at that zone's time.
TEST_F(EdsStoreTest, TaskListsAreFollowedAndReadInTheirOwnZones)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    StoreCalendar& chores = calendar("Chores", "#33d17a", true);
    chores.addZone(QByteArray(daylightsaving::kBerlinZone).replace("Europe/Berlin", "Chores Zone"));
    const QDateTime due = now.addSecs(4 * 60);
    chores.add("BEGIN:VTODO\r\nUID:bins-1\r\nSUMMARY:Take out the bins\r\nDUE;TZID=Chores Zone:" +
               due.toTimeZone(QTimeZone("Europe/Berlin")).toString(u"yyyyMMdd'T'HHmmss").toLatin1() +
               "\r\nEND:VTODO\r\n");
    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    provider.start();
    CalendarManager manager(provider, Clock::system(), timers, settings);
    manager.start();
    ASSERT_TRUE(waitUntil([&] { return !manager.dueReminders().isEmpty(); }, 20000));
    EXPECT_EQ(manager.dueReminders().front().dueDate, due);

    chores.add(vtodo("plants-1", "Water the plants", now.addSecs(5 * 60)));
    EXPECT_TRUE(
        waitUntil([&] { return titles(manager.dueReminders()) == "Take out the bins, Water the plants"; }, 10000))
        << titles(manager.dueReminders());
    chores.remove(QStringLiteral("plants-1"));
    EXPECT_TRUE(waitUntil([&] { return titles(manager.dueReminders()) == "Take out the bins"; }, 10000))
        << titles(manager.dueReminders());
}

// Tasks as apps write them, read by one store as the machine's zone changes: each open task with a due time is due
// where its DUE says (in UTC, in a zone of the system, in one only its list defines, at a floating time or on a
// date in the machine's zone), a repeating one at its first due time; completed, cancelled and undated ones are not
// reminded of.
TEST_F(EdsStoreTest, TasksAreDueWhereTheirDueTimeSaysInEveryZone)
{
    startStore();
    StoreCalendar& chores = calendar("Chores", "#33d17a", true);
    chores.addZone(QByteArray(daylightsaving::kBerlinZone).replace("Europe/Berlin", "Chores Zone"));
    for (const QByteArray& lines : {
             QByteArray("UID:utc\r\nDUE:20270111T120000Z"),
             QByteArray("UID:new-york\r\nDUE;TZID=America/New_York:20270111T080000"),
             QByteArray("UID:own-zone\r\nDUE;TZID=Chores Zone:20270111T140000"),
             QByteArray("UID:floating\r\nDUE:20270111T150000"),
             QByteArray("UID:date\r\nDUE;VALUE=DATE:20270112"),
             QByteArray("UID:daily\r\nDTSTART:20270111T170000Z\r\nDUE:20270111T180000Z\r\nRRULE:FREQ=DAILY;COUNT=3"),
             QByteArray("UID:done\r\nDUE:20270111T130000Z\r\nSTATUS:COMPLETED\r\nCOMPLETED:20270110T100000Z"),
             QByteArray("UID:cancelled\r\nDUE:20270111T130000Z\r\nSTATUS:CANCELLED"),
             QByteArray("UID:undated"),
         })
        chores.add("BEGIN:VTODO\r\n" + lines + "\r\nSUMMARY:" + lines.mid(4, lines.indexOf('\r') - 4) +
                   "\r\nEND:VTODO\r\n");
    settings.setValue(IcsCalendarProvider::consentKey(), true);
    FakeClock clock;
    clock.set(QDateTime(QDate(2027, 1, 10), QTime(12, 0), Qt::UTC));
    EdsCalendarProvider store(clock, timers, settings, options());
    store.start();
    // UID and due time of each task due in the three days read, sorted.
    const auto due = [&] {
        std::optional<QList<ReminderTaskItem>> answer;
        store.fetchDueReminders(72, [&](const QList<ReminderTaskItem>& items) { answer = items; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 20000));
        QStringList out;
        for (const ReminderTaskItem& r : answer.value_or(QList<ReminderTaskItem>{}))
            out.append(r.id.section(u'@', 0, 0) + u' ' + r.dueDate->toUTC().toString(Qt::ISODate));
        out.sort();
        return out.join(u", ").toStdString();
    };
    for (const char* machineZone : calendarapp::kMachineZones) {
        const ScopedTimeZone inZone(machineZone);
        const QString floating = localTime(2027, 1, 11, 15, 0).toString(Qt::ISODate);
        const QString date = localTime(2027, 1, 12, 0, 0).toString(Qt::ISODate);
        QStringList expected = {"daily 2027-01-11T18:00:00Z",    "date " + date,
                                "floating " + floating,          "new-york 2027-01-11T13:00:00Z",
                                "own-zone 2027-01-11T13:00:00Z", "utc 2027-01-11T12:00:00Z"};
        expected.sort();
        // The store opens the task list as it is first read.
        std::string read;
        EXPECT_TRUE(waitUntil(
            [&] {
                read = due();
                return read == expected.join(u", ").toStdString();
            },
            20000))
            << machineZone << ": " << read;
    }
}

// Before the user connects the calendar, the store is not opened (its module not even loaded) and nothing is
// read; connecting reads it.
TEST_F(EdsStoreTest, NothingIsReadBeforeTheUserConnects)
{
    startStore();
    calendar("Work", "#62a0ea").add(vevent("sync-1", "Design sync", Clock::system().now().addSecs(3600), 30));

    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    provider.start();
    CalendarManager manager(provider, Clock::system(), timers, settings);
    manager.start();
    bool answered = false;
    provider.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& events) {
        answered = true;
        EXPECT_TRUE(events.isEmpty());
    });
    EXPECT_TRUE(answered) << "without access the answer comes at once";
    // The store would be opened, its module loaded, as the provider connects; what the start queued runs
    // before this.
    bool reached = false;
    QMetaObject::invokeMethod(
        qApp, [&] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return reached; }));
    EXPECT_FALSE(provider.isConnected());
    EXPECT_FALSE(manager.isAuthorized());
    EXPECT_TRUE(manager.upcomingEvents().isEmpty());
    EXPECT_FALSE(storeModule.isLoaded()) << "the store's libraries were loaded before the user connected";

    std::optional<bool> granted;
    manager.requestCalendarAccess([&](bool g) { granted = g; });
    ASSERT_TRUE(waitUntil([&] { return granted.has_value(); }, 10000));
    EXPECT_TRUE(*granted);
    EXPECT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Design sync"); }, 10000));
}

// With the store on the bus, launch reads it beside the calendar files; an event of the store's own calendar,
// which the file reader also finds in the store's file, is listed once, as the store names it.
TEST_F(EdsStoreTest, TheStoreAndTheFilesTogetherListEachEventOnce)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    StoreCalendar personal(registry, "system-calendar");
    personal.add(vevent("dentist-1", "Dentist", now.addSecs(3600), 30));
    const QString files = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Nookling/calendars";
    writeFile(files + "/club.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
                                       vevent("club-1", "Book club", now.addSecs(2 * 3600), 60) + "END:VCALENDAR\r\n");
    const QString stored = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           "/evolution/calendar/system/calendar.ics";
    ASSERT_TRUE(waitUntil([&] { return readFile(stored).contains("dentist-1"); }, 10000))
        << "the store keeps its calendar in the file the reader reads";

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    PlatformServices platform(Clock::system(), timers, settings);
    ASSERT_NE(dynamic_cast<CombinedCalendarProvider*>(&platform.calendarProvider()), nullptr);
    platform.calendarProvider().start();
    CalendarManager manager(platform.calendarProvider(), Clock::system(), timers, settings);
    manager.start();
    // The files answer first; the store's answer follows once it is reached.
    ASSERT_TRUE(waitUntil(
        [&] {
            const CalendarEventItem* dentist = find(manager.upcomingEvents(), "Dentist");
            return dentist && dentist->calendarTitle == u"Personal" && find(manager.upcomingEvents(), "Book club");
        },
        20000));
    int dentists = 0;
    for (const CalendarEventItem& e : manager.upcomingEvents())
        dentists += e.title == u"Dentist";
    EXPECT_EQ(dentists, 1);
}

// Without the store on the bus only the files are read: the store, looked for when it is connected, is not
// opened. With a store that holds its name but answers nothing, the app launches, reads its calendar files and
// quits while the store is still held: the store's connection runs beside the launch and is given up on at its
// deadline on the app's timers, not before.
TEST_F(EdsStoreTest, TheAppRunsWhenTheStoreIsAbsentOrDoesNotAnswer)
{
    // The bus's answer, however long it takes.
    const auto storeOnBus = [] {
        std::optional<bool> found;
        QObject context;
        EdsCalendarProvider::findStoreOnBus(QDBusConnection::sessionBus(), 60000, &context, [&](bool f) { found = f; });
        waitUntil([&] { return found.has_value(); }, 60000);
        return found;
    };
    EXPECT_EQ(storeOnBus(), false);
    {
        LogLines givenUp({QStringLiteral("calendar store does not answer")});
        PlatformServices platform(Clock::system(), timers, settings);
        auto* both = dynamic_cast<CombinedCalendarProvider*>(&platform.calendarProvider());
        ASSERT_NE(both, nullptr);
        std::optional<bool> storeGranted;
        both->first().requestAccess([&](bool g) { storeGranted = g; });
        ASSERT_TRUE(waitUntil([&] { return storeGranted.has_value(); }, 60000));
        EXPECT_FALSE(*storeGranted);
        EXPECT_EQ(givenUp.count(0), 0) << "the store was opened though it is not on the bus";
    }

    ASSERT_TRUE(session->startRegistry());
    EXPECT_EQ(storeOnBus(), true);
    FakeClock clock;
    FakeTimers appTimers(clock);
    ScriptedRandom random;
    const QString files = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Nookling/calendars";
    writeFile(files + "/club.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
                                       vevent("club-1", "Book club", clock.now().addSecs(2 * 3600), 60) +
                                       "END:VCALENDAR\r\n");
    settings.setValue(IcsCalendarProvider::consentKey(), true);

    LogLines givenUp({QStringLiteral("calendar store does not answer")});
    StalledRegistry stalled(*session);
    {
        AppDelegate delegate(clock, appTimers, random);
        delegate.applicationDidFinishLaunching();
        ASSERT_FALSE(stalled.letGo()) << "the launch waited until the store answered";
        // Nothing of the store has ended during the launch: a launch that waited on it until it failed left
        // that answer queued.
        QCoreApplication::processEvents();
        EXPECT_EQ(givenUp.count(0), 0) << "the launch waited on the store until it failed";
        // The store is opened, and its deadline set, once the bus has answered the launch's look-up. The bus
        // answers one connection's calls in order, so that answer is in once this later one is.
        ASSERT_EQ(storeOnBus(), true);
        const int deadline = EdsCalendarProvider::Options().connectTimeoutMs;
        appTimers.advanceMs(deadline - 1);
        EXPECT_EQ(givenUp.count(0), 0);
        appTimers.advanceMs(1);
        EXPECT_EQ(givenUp.count(0), 1) << "given up on at the deadline";

        // The files go on.
        CalendarManager* calendar = delegate.calendar();
        ASSERT_NE(calendar, nullptr);
        std::optional<bool> granted;
        calendar->requestCalendarAccess([&](bool g) { granted = g; });
        EXPECT_TRUE(waitUntil([&] { return granted.has_value(); }, 20000));
        EXPECT_TRUE(granted.value_or(false)) << "the files grant access";
        calendar->refreshCalendarEvents();
        EXPECT_TRUE(waitUntil([&] { return find(calendar->upcomingEvents(), "Book club"); }, 20000));
        delegate.applicationWillTerminate();
    }
    EXPECT_FALSE(stalled.letGo()) << "quitting waited on the store";
}

// Two meetings two minutes apart with a task due between, made in the store: the first meeting's join alert
// keeps the bubble while the later meeting's notice, the task and the later join alert come due, and the
// later join alert, then the task, follow once it is answered. The store is read once; the minutes then pass
// on the fake clock.
TEST_F(EdsStoreTest, AJoinAlertKeepsTheBubbleWhileTheStoresLaterMeetingAndTaskComeDue)
{
    startStore();
    PromptScene scene;
    const QDateTime t0 = scene.daily.clock.now();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.add(vevent("alpha-1", "Alpha", t0.addSecs(120), 30, "DESCRIPTION:Join at https://zoom.us/j/111\r\n"));
    work.add(vevent("beta-1", "Beta", t0.addSecs(240), 30, "DESCRIPTION:Join at https://zoom.us/j/222\r\n"));
    calendar("Chores", "#33d17a", true)
        .add("BEGIN:VTODO\r\nUID:report-1\r\nSUMMARY:Report\r\nDUE:" + icalTime(t0.addSecs(180)) + "\r\nEND:VTODO\r\n");
    ShownPrompts prompts(scene.daily.dialogue, {"Alpha", "Beta", "Report"});
    scene.showCalendarAlerts();
    const auto provider = readByScene(scene);
    ASSERT_TRUE(waitUntil(
        [&] { return scene.calendar.upcomingEvents().size() == 2 && scene.calendar.dueReminders().size() == 1; },
        20000));
    ASSERT_EQ(prompts.shown, std::vector<std::string>{"MEETING STARTING NOW Alpha"});
    ASSERT_TRUE(scene.calendar.upcomingEvents().front().meetingURL);

    scene.daily.timers.advance(150);
    EXPECT_EQ(scene.alerts.calls.size(), 4u) << "Beta's notice, the task and Beta's join alert are due";
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"MEETING STARTING NOW Alpha"});
    scene.press(0);
    EXPECT_EQ(scene.urls.opened, QList<QUrl>{QUrl("https://zoom.us/j/111")});
    scene.daily.timers.advance(3);
    scene.press(1);
    scene.daily.timers.advance(3);
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{"MEETING STARTING NOW Alpha", "MEETING STARTING NOW Beta",
                                                       "TASK REMINDER Report"}));
}

// Calendars and task lists that another program switched off or hid in the store are read neither from the
// store nor from their files (where the files are read alone, as without the store); while the store is
// connected, Evolution's folders are left to it.
TEST_F(EdsStoreTest, CalendarsSwitchedOffOrHiddenInTheStoreAreNotRead)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.add(vevent("work-1", "Design sync", now.addSecs(3600), 30));
    StoreCalendar& hidden = calendar("Hidden", "#33d17a");
    hidden.add(vevent("hidden-1", "Hidden party", now.addSecs(2 * 3600), 30));
    StoreCalendar& off = calendar("Off", "#c01c28");
    off.add(vevent("off-1", "Switched-off lunch", now.addSecs(3 * 3600), 30));
    StoreCalendar& chores = calendar("Chores", "#33d17a", true);
    chores.add(vtodo("bins-1", "Take out the bins", now.addSecs(4 * 60)));
    StoreCalendar& errands = calendar("Errands", "#f6d32d", true);
    errands.add(vtodo("errand-1", "Hidden errand", now.addSecs(5 * 60)));
    hidden.setShown(true, false);
    off.setShown(false, true);
    errands.setShown(true, false);
    ASSERT_TRUE(waitUntil(
        [&] {
            return readFile(work.file()).contains("work-1") && readFile(hidden.file()).contains("hidden-1") &&
                   readFile(off.file()).contains("off-1") && readFile(errands.file()).contains("errand-1") &&
                   readFile(hidden.sourceFile()).contains("Selected=false") &&
                   readFile(off.sourceFile()).contains("Enabled=false") &&
                   readFile(errands.sourceFile()).contains("Selected=false");
        },
        10000))
        << "the store keeps its calendars and their switches where the file reader looks";
    settings.setValue(IcsCalendarProvider::consentKey(), true);

    {
        IcsCalendarProvider files(Clock::system(), timers, settings);
        EXPECT_EQ(titles(events(files)), "Design sync");
        EXPECT_EQ(titles(reminders(files)), "Take out the bins");
    }

    PlatformServices platform(Clock::system(), timers, settings);
    auto* both = dynamic_cast<CombinedCalendarProvider*>(&platform.calendarProvider());
    ASSERT_NE(both, nullptr);
    both->start();
    CalendarManager manager(*both, Clock::system(), timers, settings);
    manager.start();
    ASSERT_TRUE(waitUntil(
        [&] {
            const CalendarEventItem* sync = find(manager.upcomingEvents(), "Design sync");
            return sync && sync->calendarTitle == u"Work" && !manager.dueReminders().isEmpty();
        },
        20000));
    // The first read asked to open every calendar it reads; one added now is opened after those, and read.
    calendar("Evening", "#f6d32d").add(vevent("evening-1", "Evening walk", now.addSecs(5 * 3600), 30));
    ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Evening walk"); }));
    EXPECT_EQ(titles(manager.upcomingEvents()), "Design sync, Evening walk");
    EXPECT_EQ(find(manager.upcomingEvents(), "Design sync")->calendarColorHex, "#62A0EA");
    EXPECT_EQ(titles(manager.dueReminders()), "Take out the bins");
    ASSERT_TRUE(dynamic_cast<EdsCalendarProvider&>(both->first()).isConnected());
    EXPECT_TRUE(events(both->second()).isEmpty()) << "Evolution's calendar files were read beside the store";
    EXPECT_TRUE(reminders(both->second()).isEmpty()) << "Evolution's task files were read beside the store";
}

// Events written in Berlin's wall-clock time around its changes, taken into the store with the built-in zone
// and with a definition of the calendar's own, show at the instants the file reader gives them (the
// occurrence each case names), whatever the machine's zone.
TEST_F(EdsStoreTest, EventsAroundADaylightSavingChangeShowWhereTheFilesShowThem)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.addZone(QByteArray(daylightsaving::kBerlinZone).replace("Europe/Berlin", "Berlin"));
    for (const daylightsaving::EventCase& c : daylightsaving::kEventCases) {
        work.receive(daylightsaving::event(c, "Europe/Berlin"));
        work.receive(daylightsaving::event(c, "Berlin").replace("UID:", "UID:own-"));
    }
    settings.setValue(IcsCalendarProvider::consentKey(), true);
    for (const char* machineZone : {"Europe/Berlin", "America/New_York"}) {
        const ScopedTimeZone inZone(machineZone);
        FakeClock clock;
        EdsCalendarProvider provider(clock, timers, settings, options());
        provider.start();
        QStringList checked;
        for (const QDate day : {QDate(2027, 3, 28), QDate(2027, 3, 29), QDate(2027, 4, 4), QDate(2027, 10, 31)}) {
            // The window runs from half an hour before this clock's time to a day after it.
            clock.set(QDateTime(day.addDays(-1), QTime(22, 0), Qt::UTC));
            const auto onDay = [&](const daylightsaving::EventCase& c) {
                const QDateTime at = daylightsaving::startOf(c);
                return at >= clock.now() && at < clock.now().addDays(1);
            };
            QList<CalendarEventItem> read;
            const auto shown = [&](const daylightsaving::EventCase& c) {
                QStringList out;
                for (const CalendarEventItem& e : read) {
                    if (e.title == c.name)
                        out.append(e.startDate.toUTC().toString(Qt::ISODate) + " - " +
                                   e.endDate.toUTC().toString(Qt::ISODate));
                }
                return out;
            };
            waitUntil(
                [&] {
                    read = events(provider);
                    return std::all_of(std::begin(daylightsaving::kEventCases), std::end(daylightsaving::kEventCases),
                                       [&](const auto& c) { return !onDay(c) || shown(c).size() >= 2; });
                },
                20000);
            for (const daylightsaving::EventCase& c : daylightsaving::kEventCases) {
                if (!onDay(c))
                    continue;
                checked.append(c.name);
                const QString expected = QString::fromLatin1(c.startUtc) + " - " + c.endUtc;
                EXPECT_EQ(shown(c).join(", ").toStdString(), (QStringList{expected, expected}.join(", ").toStdString()))
                    << c.name << " in " << machineZone;
            }
        }
        EXPECT_EQ(checked.size(), qsizetype(std::size(daylightsaving::kEventCases)))
            << "a case on none of the days looked at";
    }
}

namespace {

// Daily at 10:00 in Berlin from 11 January, five times; the 13th moved to `movedStart`-`movedEnd` by a component
// that keeps the series' rule.
QByteArray dailyWithThirdMoved(const char* uid, const char* movedStart, const char* movedEnd)
{
    return daylightsaving::event({uid,
                                  "20270111T100000",
                                  "20270111T110000",
                                  "FREQ=DAILY;COUNT=5",
                                  nullptr,
                                  nullptr,
                                  {"20270113T100000", movedStart, movedEnd, true}},
                                 "Europe/Berlin");
}

} // namespace

// Two daily series at 10:00 in Berlin, each with its third occurrence moved (later, earlier) by a component
// that keeps the series' rule, as one written back from the store's own expansion does; taken in as an import.
// The store and its file, read by the file reader, list each moved occurrence once at its own time and the
// others at the series' time, in any machine zone.
TEST_F(EdsStoreTest, AMovedOccurrenceShowsOnceAtItsOwnTime)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.receive(dailyWithThirdMoved("later", "20270113T143000", "20270113T153000") +
                 dailyWithThirdMoved("earlier", "20270113T080000", "20270113T090000"));
    ASSERT_TRUE(waitUntil([&] { return readFile(work.file()).contains("RECURRENCE-ID"); }))
        << "the store keeps its calendar in the file the reader reads";
    settings.setValue(IcsCalendarProvider::consentKey(), true);

    // Occurrences of an hour each: id, start and end.
    const auto occurrence = [](const char* uid, int day, int hour, int minute) {
        const QDateTime start(QDate(2027, 1, day), QTime(hour, minute), Qt::UTC);
        return QString::fromLatin1(uid) + u'@' + QString::fromLatin1(icalTime(start)) + u' ' +
               start.toString(Qt::ISODate) + " - " + start.addSecs(3600).toString(Qt::ISODate);
    };
    const QStringList expected = {occurrence("earlier", 11, 9, 0), occurrence("earlier", 12, 9, 0),
                                  occurrence("earlier", 13, 7, 0), occurrence("earlier", 14, 9, 0),
                                  occurrence("earlier", 15, 9, 0), occurrence("later", 11, 9, 0),
                                  occurrence("later", 12, 9, 0),   occurrence("later", 13, 13, 30),
                                  occurrence("later", 14, 9, 0),   occurrence("later", 15, 9, 0)};
    const auto listed = [](const QList<CalendarEventItem>& events) {
        QStringList out;
        for (const CalendarEventItem& e : events)
            out.append(e.id + u' ' + e.startDate.toUTC().toString(Qt::ISODate) + " - " +
                       e.endDate.toUTC().toString(Qt::ISODate));
        out.sort();
        return out.join(u'\n').toStdString();
    };
    for (const char* machineZone : {"Europe/Berlin", "America/New_York"}) {
        const ScopedTimeZone inZone(machineZone);
        FakeClock clock;
        clock.set(QDateTime(QDate(2027, 1, 10), QTime(12, 0), Qt::UTC));
        EdsCalendarProvider store(clock, timers, settings, options());
        store.start();
        QList<CalendarEventItem> read;
        waitUntil([&] {
            read = events(store, 7 * 24);
            return read.size() >= expected.size();
        });
        EXPECT_EQ(listed(read), expected.join(u'\n').toStdString()) << "the store, in " << machineZone;
        IcsCalendarProvider files(clock, timers, settings);
        EXPECT_EQ(listed(events(files, 7 * 24)), expected.join(u'\n').toStdString())
            << "the file reader, in " << machineZone;
    }
}

// Each edit is told once, when what the store answers for it differs from what is held: the check of the whole
// calendar that follows every write tells nothing more where it finds nothing new, and a store left alone tells
// nothing.
TEST_F(EdsStoreTest, AnEditIsToldOnceAndAQuietStoreTellsNothing)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.add(vevent("sync-1", "Design sync", QDateTime(QDate(2027, 1, 11), QTime(15, 0), Qt::UTC), 30));
    const QByteArray moved = "BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:standup moved\r\nDTSTAMP:20261215T000000Z\r\n"
                             "RECURRENCE-ID;TZID=Europe/Berlin:20270112T100000\r\n"
                             "DTSTART;TZID=Europe/Berlin:20270112T%1\r\nDTEND;TZID=Europe/Berlin:20270112T%2\r\n"
                             "SEQUENCE:1\r\nEND:VEVENT\r\n";
    work.receive("BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:standup\r\nDTSTAMP:20261215T000000Z\r\n"
                 "DTSTART;TZID=Europe/Berlin:20270111T100000\r\nDTEND;TZID=Europe/Berlin:20270111T110000\r\n"
                 "RRULE:FREQ=DAILY;COUNT=5\r\nEND:VEVENT\r\n" +
                 QString::fromLatin1(moved).arg("120000", "130000").toLatin1());
    settings.setValue(IcsCalendarProvider::consentKey(), true);
    FakeClock clock;
    clock.set(QDateTime(QDate(2027, 1, 10), QTime(12, 0), Qt::UTC));
    EdsCalendarProvider store(clock, timers, settings, options());
    store.start();
    ASSERT_TRUE(waitUntil([&] { return events(store, 7 * 24).size() == 6; }, 20000));

    // Reports counted once none has come for well past a check of the calendar.
    const auto quiet = [&] {
        return countOnceStill([&] { return int(*reported); }, 3 * EdsHeldCalendar::kCheckLatestMs);
    };
    const struct
    {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a meeting added",
         [&] { work.add(vevent("lunch-1", "Lunch", QDateTime(QDate(2027, 1, 12), QTime(11, 0), Qt::UTC), 60)); }},
        {"a moved occurrence moved again",
         [&] { work.changeOccurrence(QString::fromLatin1(moved).arg("140000", "150000").toLatin1()); }},
        {"a meeting removed", [&] { work.remove(QStringLiteral("sync-1")); }},
    };
    const auto listing = [&] {
        QStringList out;
        for (const CalendarEventItem& e : events(store, 7 * 24))
            out.append(e.title + u' ' + e.startDate.toUTC().toString(Qt::ISODate));
        out.sort();
        return out;
    };
    int before = quiet();
    EXPECT_EQ(quiet(), before) << "a store left alone told a change";
    for (const auto& e : edits) {
        const QStringList was = listing();
        e.edit();
        EXPECT_TRUE(waitUntil([&] { return listing() != was; }, 20000)) << e.name;
        const int after = quiet();
        EXPECT_EQ(after - before, 1) << e.name;
        before = after;
    }
}

// A calendar imported just as the reader connects, right before its view is made, the view then held before its
// start (as a starved machine holds it): every event is listed, the series' own occurrences beside their moved
// ones.
TEST_F(EdsStoreTest, ACalendarImportedAsTheReaderConnectsIsListedWhole)
{
    startStore();
    static StoreCalendar* work = nullptr;
    work = &calendar("Work", "#62a0ea");
    const auto holdNextView = moduleHook<NookEdsHoldNextView>(kNookEdsHoldNextViewEntry);
    ASSERT_NE(holdNextView, nullptr);
    static std::atomic<bool> imported;
    imported = false;
    // On the store's thread, as it is about to ask for the view: daily at 10:00 in Berlin from 11 January, five
    // times, each with the 13th moved, in one import.
    holdNextView(1500, [] {
        work->receive(dailyWithThirdMoved("later", "20270113T143000", "20270113T153000") +
                      dailyWithThirdMoved("earlier", "20270113T080000", "20270113T090000"));
        imported = true;
    });

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    FakeClock clock;
    clock.set(QDateTime(QDate(2027, 1, 10), QTime(12, 0), Qt::UTC));
    EdsCalendarProvider store(clock, timers, settings, options());
    store.start();
    ASSERT_TRUE(waitUntil([&] { return store.isConnected(); }, 20000));
    const auto starts = [](const QList<CalendarEventItem>& events) {
        QStringList out;
        for (const CalendarEventItem& e : events)
            out.append(e.id);
        out.sort();
        return out.join(u' ').toStdString();
    };
    const std::string expected = "earlier@20270111T090000Z earlier@20270112T090000Z earlier@20270113T070000Z "
                                 "earlier@20270114T090000Z earlier@20270115T090000Z later@20270111T090000Z "
                                 "later@20270112T090000Z later@20270113T133000Z later@20270114T090000Z "
                                 "later@20270115T090000Z";
    // The first read opens the calendar, and makes its view.
    QList<CalendarEventItem> read = events(store, 7 * 24);
    EXPECT_TRUE(imported) << "no view was made";
    waitUntil(
        [&] {
            read = events(store, 7 * 24);
            return starts(read) == expected;
        },
        10000);
    EXPECT_EQ(starts(read), expected);
}

// Events as calendar apps write them into the store (meetings in New York's zone, whose definition the app adds
// beside them, and in Berlin's, which it does not; floating and all-day ones; repeating ones; series with an
// all-day day moved later, earlier, out of the day read or into it, a zoned occurrence moved to a day the
// series does not hold, one deleted and one moved named without a zone, a day excluded by its date). The store
// and its file, read by the file reader, list each occurrence once at its own dates and times and a deleted
// one nowhere, for a day and a week, read an hour, ten and two minutes before meetings, in machine zones west
// and east of UTC, the store read on as the machine's zone changes.
TEST_F(EdsStoreTest, EachOccurrenceShowsOnceWhereItIsInEveryZone)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.addZone(calendarapp::kNewYorkZone);
    for (const calendarapp::Case& c : calendarapp::kCases) {
        work.add(calendarapp::series(c));
        if (c.moved.from)
            work.changeOccurrence(calendarapp::moved(c));
        if (c.deleted)
            work.removeOccurrence(c.name, c.deleted);
    }
    ASSERT_TRUE(waitUntil([&] {
        const QByteArray stored = readFile(work.file());
        return std::all_of(std::begin(calendarapp::kCases), std::end(calendarapp::kCases), [&](const auto& c) {
            return stored.count("UID:" + QByteArray(c.name) + "\r\n") == (c.moved.from ? 2 : 1) &&
                   (!c.deleted || stored.contains(c.deleted));
        });
    })) << "the store keeps its calendar in the file the reader reads";
    settings.setValue(IcsCalendarProvider::consentKey(), true);

    // One store read on as the machine's zone changes.
    FakeClock clock;
    clock.set(calendarapp::moments(calendarapp::kCases[0]).front());
    EdsCalendarProvider store(clock, timers, settings, options());
    store.start();
    for (const char* machineZone : calendarapp::kMachineZones) {
        const ScopedTimeZone inZone(machineZone);
        clock.set(calendarapp::moments(calendarapp::kCases[0]).front());
        // The store opens the calendar as it is first read.
        ASSERT_TRUE(waitUntil([&] { return !events(store).isEmpty(); }));
        IcsCalendarProvider files(clock, timers, settings);
        for (const calendarapp::Case& c : calendarapp::kCases) {
            for (const QDateTime& now : calendarapp::moments(c)) {
                clock.set(now);
                for (const int hours : calendarapp::kPeriodHours) {
                    const std::string expected = calendarapp::expected(c, now, hours);
                    const std::string read = now.toString(Qt::ISODate).toStdString();
                    EXPECT_EQ(calendarapp::shown(c, events(store, hours)), expected)
                        << c.name << ", the store, in " << machineZone << ", at " << read << ", " << hours << " h";
                    EXPECT_EQ(calendarapp::shown(c, events(files, hours)), expected)
                        << c.name << ", the file reader, in " << machineZone << ", at " << read << ", " << hours
                        << " h";
                }
            }
        }
    }
}

// West of UTC, a meeting of the machine's own zone in the store, written as a calendar app writes it, 12 minutes
// ahead, and one in UTC after it: both are in the agenda, the New York one first, and its notice and its join
// alert come ten and two minutes before it. The store is read once; the minutes then pass on the fake clock.
TEST_F(EdsStoreTest, TheAppAlertsForAMeetingInItsOwnZoneWestOfUtc)
{
    startStore();
    const ScopedTimeZone inZone("America/New_York");
    PromptScene scene;
    // 08:48 in New York.
    const QDateTime t0(QDate(2027, 2, 8), QTime(13, 48), Qt::UTC);
    scene.daily.clock.set(t0);
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.addZone(calendarapp::kNewYorkZone);
    work.add("BEGIN:VEVENT\r\nUID:standup-1\r\nSUMMARY:New York standup\r\n"
             "DTSTART;TZID=America/New_York:20270208T090000\r\nDTEND;TZID=America/New_York:20270208T093000\r\n"
             "DESCRIPTION:Join at https://zoom.us/j/333\r\nEND:VEVENT\r\n");
    work.add(vevent("review-1", "UTC review", t0.addSecs(14 * 60), 30));
    ShownPrompts prompts(scene.daily.dialogue, {"New York standup", "UTC review"});
    scene.showCalendarAlerts();
    const auto provider = readByScene(scene);
    ASSERT_TRUE(waitUntil([&] { return scene.calendar.upcomingEvents().size() == 2; }, 20000))
        << titles(scene.calendar.upcomingEvents());
    const CalendarEventItem& standup = scene.calendar.upcomingEvents().front();
    EXPECT_EQ(standup.title, "New York standup");
    EXPECT_EQ(standup.startDate, t0.addSecs(12 * 60));
    EXPECT_EQ(standup.endDate, t0.addSecs(42 * 60));
    ASSERT_TRUE(scene.calendar.nextEvent());
    EXPECT_EQ(scene.calendar.nextEvent()->id, standup.id);
    EXPECT_TRUE(scene.alerts.calls.empty()) << "nothing is due 12 minutes before";

    scene.daily.timers.advance(120);
    ASSERT_FALSE(scene.alerts.calls.empty());
    EXPECT_EQ(scene.alerts.calls.front(), (RecordingCalendarAlerts::Call{standup.id, CalendarAlertPhase::advance, 10}));
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"MEETING IN 10M New York standup"});
    // Two minutes before it.
    scene.daily.timers.advance(8 * 60);
    std::vector<RecordingCalendarAlerts::Call> ofStandup;
    std::copy_if(scene.alerts.calls.begin(), scene.alerts.calls.end(), std::back_inserter(ofStandup),
                 [&](const auto& call) { return call.id == standup.id; });
    EXPECT_EQ(ofStandup, (std::vector<RecordingCalendarAlerts::Call>{{standup.id, CalendarAlertPhase::advance, 10},
                                                                     {standup.id, CalendarAlertPhase::immediate, 0}}));
    EXPECT_EQ(prompts.shown.back(), "MEETING STARTING NOW New York standup");
}

// The store's calendar factory ends and a fresh one starts mid-session: meanwhile its calendars keep what they
// last gave (one that cannot be read is not an empty one), and they come back, with what was added since,
// at the next refresh.
TEST_F(EdsStoreTest, CalendarsComeBackAfterTheStoresFactoryRestarts)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    const QString workUid = calendar("Work", "#62a0ea").uid();
    calendars.back()->add(vevent("sync-1", "Design sync", now.addSecs(3600), 30));
    const QString choresUid = calendar("Chores", "#33d17a", true).uid();
    calendars.back()->add(vtodo("bins-1", "Take out the bins", now.addSecs(4 * 60)));

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    provider.start();
    CalendarManager manager(provider, Clock::system(), timers, settings);
    manager.start();
    ASSERT_TRUE(waitUntil(
        [&] { return find(manager.upcomingEvents(), "Design sync") && !manager.dueReminders().isEmpty(); }, 20000));

    ASSERT_TRUE(session->killFactory());
    // This test's own clients went with it.
    calendars.clear();
    EXPECT_EQ(titles(events(provider)), "Design sync");
    EXPECT_EQ(titles(reminders(provider)), "Take out the bins");

    // As the bus would start it for the next client; kept running while no client has come yet.
    ASSERT_TRUE(session->startFactory({"--keep-running"}));
    StoreCalendar work(registry, workUid);
    work.add(vevent("retro-1", "Retro", now.addSecs(2 * 3600), 30));
    StoreCalendar chores(registry, choresUid, true);
    chores.add(vtodo("plants-1", "Water the plants", now.addSecs(5 * 60)));
    manager.refreshCalendarEvents();
    EXPECT_TRUE(waitUntil([&] { return titles(manager.upcomingEvents()) == "Design sync, Retro"; }, 15000));
    EXPECT_TRUE(
        waitUntil([&] { return titles(manager.dueReminders()) == "Take out the bins, Water the plants"; }, 15000));
}

// A task list taken in after the calendars were read, and the refreshes they brought on are over (it opened
// late: a large list, a busy machine), is read with no other change: its due task is reminded of.
TEST_F(EdsStoreTest, ATaskListTakenInAfterTheCalendarsIsRead)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    calendar("Work", "#62a0ea").add(vevent("sync-1", "Design sync", now.addSecs(3600), 30));
    calendar("Chores", "#33d17a", true).add(vtodo("bins-1", "Take out the bins", now.addSecs(4 * 60)));
    const auto holdTaskLists = moduleHook<NookEdsHoldTaskLists>(kNookEdsHoldTaskListsEntry);
    ASSERT_NE(holdTaskLists, nullptr);
    holdTaskLists(true);
    const std::shared_ptr<void> letGo(nullptr, [&](void*) { holdTaskLists(false); });

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    provider.start();
    CalendarManager manager(provider, Clock::system(), timers, settings);
    manager.start();
    ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Design sync"); }, 20000));
    // Nothing more is told for well past what the calendar brought on.
    countOnceStill([&] { return int(*reported); }, 2000);
    ASSERT_TRUE(manager.dueReminders().isEmpty());

    holdTaskLists(false);
    EXPECT_TRUE(waitUntil([&] { return titles(manager.dueReminders()) == "Take out the bins"; }, 10000))
        << titles(manager.dueReminders());
}

namespace {

// Which view the store's factory stalls at: a calendar's or a task list's.
class EdsStoreViewStallTest : public EdsStoreTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// The store's factory stalls right as a calendar's or a task list's view is made, for longer than the bus's
// default wait for an answer: once it runs again, with no write, the calendar's meeting and the task list's due
// task are read within seconds. The task list is taken in once the calendars were read.
TEST_P(EdsStoreViewStallTest, WhatTheStoreHoldsIsReadOnceItRunsAgain)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    const QByteArray workUid = calendar("Work", "#62a0ea").uid().toUtf8();
    calendars.back()->add(vevent("sync-1", "Design sync", now.addSecs(3600), 30));
    const QByteArray choresUid = calendar("Chores", "#33d17a", true).uid().toUtf8();
    calendars.back()->add(vtodo("bins-1", "Take out the bins", now.addSecs(4 * 60)));
    const bool tasks = GetParam();
    const auto onNextViewMade = moduleHook<NookEdsOnNextViewMade>(kNookEdsOnNextViewMadeEntry);
    const auto holdTaskLists = moduleHook<NookEdsHoldTaskLists>(kNookEdsHoldTaskListsEntry);
    ASSERT_TRUE(onNextViewMade && holdTaskLists);
    static EdsSession* stalling = nullptr;
    static std::atomic<bool> stalled;
    stalling = session.get();
    stalled = false;
    onNextViewMade(tasks ? choresUid.constData() : workUid.constData(), [] {
        stalling->stallFactory();
        stalled = true;
    });
    holdTaskLists(tasks);
    const std::shared_ptr<void> letGo(nullptr, [&](void*) {
        onNextViewMade("", nullptr);
        holdTaskLists(false);
    });

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    provider.start();
    CalendarManager manager(provider, Clock::system(), timers, settings);
    manager.start();
    if (tasks) {
        ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Design sync"); }, 20000));
        countOnceStill([&] { return int(*reported); }, 2000);
        holdTaskLists(false);
    }
    ASSERT_TRUE(waitUntil([&] { return stalled.load(); }, 20000)) << "no view was made";
    // Past the bus's default limit of 25 s.
    waitUntil([] { return false; }, 30000);
    session->resumeFactory();
    EXPECT_TRUE(waitUntil(
        [&] {
            return titles(manager.upcomingEvents()) == "Design sync" &&
                   titles(manager.dueReminders()) == "Take out the bins";
        },
        5000))
        << titles(manager.upcomingEvents()) << " / " << titles(manager.dueReminders());
}

INSTANTIATE_TEST_SUITE_P(Views, EdsStoreViewStallTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ATaskLists" : "ACalendars");
                         });

// Right after connecting, a read lists every meeting of every calendar: it waits for the calendars still opening
// or handing over what they hold.
TEST_F(EdsStoreTest, TheFirstReadAfterConnectingListsEveryCalendar)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    QStringList expected;
    for (const char* name : {"Work", "Home", "Club"}) {
        StoreCalendar& c = calendar(name, "#62a0ea");
        for (int i = 0; i < 40; ++i) {
            const QByteArray title = QByteArray(name) + " meeting " + QByteArray::number(i);
            c.add(vevent(title.toLower().replace(' ', '-'), title, now.addSecs(3600 + i * 60), 30));
            expected.append(QString::fromLatin1(title));
        }
    }
    expected.sort();

    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider provider(Clock::system(), timers, settings, options());
    std::optional<bool> granted;
    provider.requestAccess([&](bool g) { granted = g; });
    ASSERT_TRUE(waitUntil([&] { return granted.has_value(); }, 20000));
    ASSERT_TRUE(*granted);
    EXPECT_EQ(titles(events(provider)), expected.join(u", ").toStdString());
}

// A calendar that cannot be read in time (the store's factory stalled as it opens) empties no other: the read
// answers at its wait's limit with what the others hold, later reads at once, and a meeting ten minutes ahead in
// one of them is alerted for. Once the store answers, the late calendar is listed too.
TEST_F(EdsStoreTest, ACalendarThatCannotBeReadInTimeEmptiesNoOther)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    calendar("Work", "#62a0ea").add(vevent("sync-1", "Design sync", now.addSecs(9 * 60 + 30), 30));
    settings.setValue(IcsCalendarProvider::consentKey(), true);
    EdsCalendarProvider::Options o = options();
    o.limits.maxWaitMs = 3000;
    EdsCalendarProvider provider(Clock::system(), timers, settings, o);
    provider.start();
    ASSERT_TRUE(waitUntil([&] { return find(events(provider), "Design sync"); }, 20000));

    // Added while the factory answers nothing: the app sees it and cannot open it.
    session->stallFactory();
    const int reportedBefore = *reported;
    const QString slowUid = describe("Slow", false, "local");
    ASSERT_TRUE(waitUntil([&] { return *reported > reportedBefore; }, 10000)) << "the app did not see the calendar";
    // Waited for once, to the limit; not again while it cannot be read: the next read answers with the others.
    QElapsedTimer read;
    read.start();
    EXPECT_TRUE(find(events(provider), "Design sync"));
    EXPECT_GE(read.elapsed(), o.limits.maxWaitMs);
    read.restart();
    EXPECT_TRUE(find(events(provider), "Design sync"));
    EXPECT_LT(read.elapsed(), o.limits.maxWaitMs) << "the calendar that cannot be read was waited for again";

    CalendarManager manager(provider, Clock::system(), timers, settings);
    RecordingCalendarAlerts alerts;
    alerts.listenTo(manager);
    manager.start();
    ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Design sync"); }, 15000))
        << "the calendar that could not be read emptied the other";
    ASSERT_FALSE(alerts.calls.empty());
    EXPECT_EQ(alerts.calls.front().id, "sync-1@" + icalTime(now.addSecs(9 * 60 + 30)));
    EXPECT_EQ(alerts.calls.front().phase, CalendarAlertPhase::advance);

    session->resumeFactory();
    StoreCalendar late(registry, slowUid);
    late.add(vevent("talk-1", "Late talk", now.addSecs(2 * 3600), 30));
    manager.refreshCalendarEvents();
    EXPECT_TRUE(waitUntil([&] { return titles(manager.upcomingEvents()) == "Design sync, Late talk"; }, 20000))
        << titles(manager.upcomingEvents());
}

// With the store's factory stalled while calendars and task lists are open, the store is let go at once: nothing
// waits on a store that does not answer, and its thread is not left behind.
TEST_F(EdsStoreTest, TheStoreIsLetGoAtOnceWhileItsFactoryIsStalled)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    calendar("Work", "#62a0ea").add(vevent("sync-1", "Design sync", now.addSecs(3600), 30));
    calendar("Chores", "#33d17a", true).add(vtodo("bins-1", "Take out the bins", now.addSecs(4 * 60)));
    settings.setValue(IcsCalendarProvider::consentKey(), true);
    auto provider = std::make_unique<EdsCalendarProvider>(Clock::system(), timers, settings, options());
    provider->start();
    ASSERT_TRUE(waitUntil([&] { return find(events(*provider), "Design sync"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return titles(reminders(*provider)) == "Take out the bins"; }, 20000));

    session->stallFactory();
    QElapsedTimer letGo;
    letGo.start();
    provider.reset();
    const qint64 ms = letGo.elapsed();
    EXPECT_LT(ms, EdsStoreThread::kStopWaitMs) << "the store's thread waited on the stalled store";
    // What the store's library still asks of the factory is answered before the test's store ends.
    session->resumeFactory();
}
