// The store reader while the store misbehaves: stopped while the app reads, a view answered a minute late, and
// calendars and task lists it can never open.
#include "EdsStoreFixture.h"

#include "core/util/Clock.h"
#include "platform/eds/EdsStore.h"
#include "services/CalendarManager.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <libecal/libecal.h>

// The store's factory stops for 40 s while the app's calendar monitor reads, past the app's wait for an answer:
// the meeting and the due task held before stay held throughout, and what was written just before the stop is
// listed within seconds of the factory running again.
TEST_F(EdsStoreTest, WhatIsHeldStandsWhileTheStoreIsStoppedAndWhatWasWrittenComesOnceItRuns)
{
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.add(vevent("sync-1", "Design sync", now.addSecs(3600), 30));
    StoreCalendar& chores = calendar("Chores", "#33d17a", true);
    chores.add(vtodo("bins-1", "Take out the bins", now.addSecs(4 * 60)));
    const auto provider = readOn(Clock::system());
    CalendarManager manager(*provider, Clock::system(), timers, settings);
    manager.start();
    ASSERT_TRUE(waitUntil(
        [&] {
            return titles(manager.upcomingEvents()) == "Design sync" &&
                   titles(manager.dueReminders()) == "Take out the bins";
        },
        20000));

    work.add(vevent("retro-1", "Retro", now.addSecs(2 * 3600), 30));
    chores.add(vtodo("plants-1", "Water the plants", now.addSecs(5 * 60)));
    session->stallFactory();
    QElapsedTimer stopped;
    stopped.start();
    qint64 lastRefresh = -10000;
    int lost = 0;
    waitUntil(
        [&] {
            if (stopped.elapsed() - lastRefresh >= 5000) {
                lastRefresh = stopped.elapsed();
                manager.refreshCalendarEvents();
            }
            const bool held = find(manager.upcomingEvents(), "Design sync") &&
                              titles(manager.dueReminders()).find("Take out the bins") != std::string::npos;
            lost += held ? 0 : 1;
            return stopped.elapsed() > 40000;
        },
        60000);
    EXPECT_EQ(lost, 0) << "what was held was dropped while the store was stopped";

    session->resumeFactory();
    EXPECT_TRUE(waitUntil(
        [&] {
            return titles(manager.upcomingEvents()) == "Design sync, Retro" &&
                   titles(manager.dueReminders()) == "Take out the bins, Water the plants";
        },
        5000))
        << titles(manager.upcomingEvents()) << " / " << titles(manager.dueReminders());
}

// The store answers the asking for a calendar's view only a minute later: the calendar's meetings are listed
// long before, and once the view runs, a write to it is listed.
TEST_F(EdsStoreTest, ACalendarWhoseViewComesAMinuteLateIsListedMeanwhile)
{
    const auto holdNextViewAnswer = moduleHook<NookEdsHoldNextViewAnswer>(kNookEdsHoldNextViewAnswerEntry);
    ASSERT_NE(holdNextViewAnswer, nullptr);
    startStore();
    const QDateTime now = wholeMinute(Clock::system().now());
    StoreCalendar& work = calendar("Work", "#62a0ea");
    work.add(vevent("sync-1", "Design sync", now.addSecs(3600), 30));
    constexpr int kHoldMs = 60000;
    holdNextViewAnswer(work.uid().toUtf8().constData(), kHoldMs);
    const std::shared_ptr<void> letGo(nullptr, [&](void*) { holdNextViewAnswer("", 0); });

    QElapsedTimer since;
    since.start();
    const auto provider = readOn(Clock::system());
    CalendarManager manager(*provider, Clock::system(), timers, settings);
    manager.start();
    ASSERT_TRUE(waitUntil([&] { return find(manager.upcomingEvents(), "Design sync"); }, kHoldMs / 3))
        << "the calendar waited for its view";

    waitUntil([&] { return since.elapsed() > kHoldMs + 2000; }, kHoldMs + 10000);
    work.add(vevent("retro-1", "Retro", now.addSecs(2 * 3600), 30));
    EXPECT_TRUE(waitUntil([&] { return titles(manager.upcomingEvents()) == "Design sync, Retro"; }, 10000))
        << titles(manager.upcomingEvents());
}

// A calendar and a task list the store can never open (their backend is missing), with the app reading twice a
// second: each is opened again only after a wait that doubles from a second, whatever the reads; one removed
// while it waits is not opened again.
TEST_F(EdsStoreTest, WhatCannotBeOpenedIsOpenedAgainAfterAWaitThatDoublesAndNotOnceRemoved)
{
    startStore();
    const QString calendarUid = describe("Broken", false, "missing-backend");
    const QString tasksUid = describe("Broken tasks", true, "missing-backend");
    // The store names the calendar it could not open.
    const LogLines opens({calendarUid, tasksUid});
    const auto provider = readOn(Clock::system());
    ASSERT_TRUE(waitUntil([&] { return provider->isConnected(); }, 20000));

    QElapsedTimer reading;
    reading.start();
    for (int read = 0; read < 40; ++read) {
        events(*provider);
        reminders(*provider);
        waitUntil([&] { return reading.elapsed() > (read + 1) * 500; }, 2000);
    }
    // Opened at about 0, 1, 3, 7 and 15 s.
    for (const int source : {0, 1}) {
        EXPECT_GE(opens.count(source), 4) << source;
        EXPECT_LE(opens.count(source), 6) << source;
    }

    const int calendarOpens = opens.count(0);
    const int taskListOpens = opens.count(1);
    ESource* tasks = e_source_registry_ref_source(registry, tasksUid.toUtf8().constData());
    ASSERT_NE(tasks, nullptr);
    GError* error = nullptr;
    EXPECT_TRUE(e_source_remove_sync(tasks, nullptr, &error)) << (error ? error->message : "");
    g_clear_error(&error);
    g_object_unref(tasks);
    // Past the next wait (16 s from the open at about 15 s).
    EXPECT_TRUE(waitUntil(
        [&] {
            events(*provider);
            reminders(*provider);
            return opens.count(0) > calendarOpens;
        },
        30000))
        << "the calendar was not opened again";
    EXPECT_EQ(opens.count(1), taskListOpens) << "the task list was opened after it was removed";
}
