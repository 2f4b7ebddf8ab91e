/*
 * Drives CalendarManager over an in-memory provider, with a fake clock and fake timers so every
 * check happens only when the test advances time. Events are alerted in two phases: an advance
 * alert up to ten minutes ahead, carrying the minutes left rounded up, and an immediate alert from
 * two minutes before the start to one minute after it. Reminders alert without a phase between two
 * minutes overdue and five minutes ahead. Other tests cover snoozing, the monitoring switch kept
 * in settings, withdrawn access, out-of-order answers, stopping and restarting, and swapping
 * providers.
 */
#include "services/CalendarManager.h"

#include "support/FakeCalendarProvider.h"
#include "support/FakeClock.h"
#include "support/FakeTimers.h"
#include "support/NamedCases.h"
#include "support/RecordingCalendarAlerts.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using Call = RecordingCalendarAlerts::Call;
constexpr auto advance = CalendarAlertPhase::advance;
constexpr auto immediate = CalendarAlertPhase::immediate;

// The monitor over an in-memory provider, with virtual time and a settings file of its own.
class CalendarManagerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Virtual time starts at 09:00 UTC, and every helper below builds its times relative to this
    // clock.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    FakeTimers timers{clock};
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    FakeCalendarProvider provider{true};
    RecordingCalendarAlerts alerts;
    std::unique_ptr<CalendarManager> manager;

    // Alerts are hooked up before start(), because start() fetches and runs its first check at
    // once; the tests expect alerts right after make() returns.
    CalendarManager& make()
    {
        manager = std::make_unique<CalendarManager>(provider, clock, timers, settings);
        alerts.listenTo(*manager);
        manager->start();
        return *manager;
    }

    // An event starting `seconds` from now, lasting `length` seconds.
    CalendarEventItem startingIn(const QString& id, double seconds, qint64 length = 1800, bool allDay = false) const
    {
        CalendarEventItem event;
        event.id = event.title = id;
        event.startDate = clock.now().addMSecs(qint64(seconds * 1000));
        event.endDate = event.startDate.addSecs(length);
        event.isAllDay = allDay;
        return event;
    }

    // Same clock-relative construction as startingIn, for a reminder's due date.
    ReminderTaskItem dueIn(const QString& id, double seconds) const
    {
        ReminderTaskItem reminder;
        reminder.id = reminder.title = id;
        reminder.dueDate = clock.now().addMSecs(qint64(seconds * 1000));
        return reminder;
    }
};

// An empty phase means no alert is expected. minutes is only checked when an advance alert is
// expected.
struct WindowCase
{
    const char* name;
    double seconds;
    std::optional<CalendarAlertPhase> phase;
    qint64 minutes;
};

class AlertWindows : public CalendarManagerTest, public ::testing::WithParamInterface<WindowCase>
{
};

// The case's event is the only one. make() runs the first check, so the expected alert comes from
// that single check.
TEST_P(AlertWindows, EventFirstSeenAtThisDistanceFromItsStart)
{
    const WindowCase& c = GetParam();
    provider.mockEvents = {startingIn("e", c.seconds)};
    make();
    if (c.phase)
        EXPECT_EQ(alerts.calls, (std::vector<Call>{{"e", c.phase, c.minutes}}));
    else
        EXPECT_TRUE(alerts.calls.empty());
}

// Minutes round up: 600 s gives 10, 300 gives 5 and 121 gives 3 (121/60 is about 2.02). The
// immediate window runs from 120 s before the start down to 60 s after it, so -60 still alerts and
// -61 does not.
INSTANTIATE_TEST_SUITE_P(Boundaries, AlertWindows,
                         ::testing::Values(WindowCase{"TenMinutes", 600, advance, 10},
                                           WindowCase{"JustOverTenMinutes", 600.5, std::nullopt, 0},
                                           WindowCase{"FiveMinutes", 300, advance, 5},
                                           WindowCase{"JustOverTwoMinutes", 121, advance, 3},
                                           WindowCase{"TwoMinutes", 120, immediate, 0},
                                           WindowCase{"NinetySeconds", 90, immediate, 0},
                                           WindowCase{"AMinuteAfterTheStart", -60, immediate, 0},
                                           WindowCase{"JustOverAMinuteAfterTheStart", -61, std::nullopt, 0}),
                         caseName);

// Checks run every 30 s of fake time. At 300 s before the start the advance alert says 5 minutes.
// The next check at 270 s stays quiet, and the immediate alert comes when 120 s remain. After that
// the event never alerts again.
TEST_F(CalendarManagerTest, AdvanceAlertOnceThenImmediateAtTwoMinutes)
{
    provider.mockEvents = {startingIn("e", 300)};
    make();
    EXPECT_EQ(alerts.calls, (std::vector<Call>{{"e", advance, 5}}));
    timers.advance(150); // checks at 270 ... 150 seconds before the start
    EXPECT_EQ(alerts.calls.size(), 1u);
    timers.advance(30); // 120 seconds before
    EXPECT_EQ(alerts.calls, (std::vector<Call>{{"e", advance, 5}, {"e", immediate, 0}}));
    timers.advance(600);
    EXPECT_EQ(alerts.calls.size(), 2u);
}

// Each check gives at most one alert, taken in start order. At t=0 "sooner" (100 s ahead) is
// immediate. At t=30 "later" has 170 s left, which rounds up to 3 minutes. At t=60 the reminder is
// 60 s overdue. "over" started an hour ago and ended 61 s ago, so it neither alerts nor counts as
// the next event.
TEST_F(CalendarManagerTest, OneAlertPerCheckInListOrder)
{
    provider.mockEvents = {startingIn("later", 200), startingIn("allday", -100, 86400, true), startingIn("sooner", 100),
                           startingIn("over", -3600, 3539)};
    provider.mockReminders = {dueIn("task", 0)};
    make();
    timers.advance(30);
    timers.advance(30);
    EXPECT_EQ(alerts.calls,
              (std::vector<Call>{{"sooner", immediate, 0}, {"later", advance, 3}, {"rem_task", std::nullopt, 0}}));
    // An all-day event never alerts but can be the next event; one that has ended cannot.
    ASSERT_TRUE(manager->nextEvent());
    // "allday" started 100 s ago and lasts a day, so it is still the next event.
    EXPECT_EQ(manager->nextEvent()->id, "allday");
}

// The window edges are inclusive: -120 and 300 alert, while -121 and 301 do not. Completed
// reminders and reminders with no due date are skipped. Reminder alerts carry the "rem_" prefix
// and no phase.
TEST_F(CalendarManagerTest, RemindersAlertFromTwoMinutesOverdueToFiveMinutesAhead)
{
    ReminderTaskItem done = dueIn("done", 0);
    done.isCompleted = true;
    ReminderTaskItem undated = dueIn("undated", 0);
    undated.dueDate.reset();
    provider.mockReminders = {dueIn("late", -121), dueIn("early", 301), done, undated,
                              dueIn("past", -120), dueIn("ahead", 300)};
    make();
    // At one alert per check, the check made by start() plus these two calls are more than enough
    // to deliver both alerts.
    manager->evaluateUpcomingAlerts(clock.now());
    manager->evaluateUpcomingAlerts(clock.now());
    EXPECT_EQ(alerts.calls, (std::vector<Call>{{"rem_past", std::nullopt, 0}, {"rem_ahead", std::nullopt, 0}}));
}

// The snooze starts at t=30, so it ends at t=930. By then the reminder is 930 s overdue, far past
// its window, yet it alerts once more and then stays quiet.
TEST_F(CalendarManagerTest, LaterOnAReminderAlertsOnceMoreAfterTheSnooze)
{
    provider.mockReminders = {dueIn("call", 0)};
    make();
    timers.advance(30);
    ASSERT_EQ(alerts.calls.size(), 1u);
    manager->snoozeReminder("call", 15);
    timers.advance(15 * 60 - 30);
    EXPECT_EQ(alerts.calls.size(), 1u);
    timers.advance(30);
    EXPECT_EQ(alerts.calls.size(), 2u);
    EXPECT_EQ(alerts.calls.back().id, "rem_call");
    timers.advance(3600);
    EXPECT_EQ(alerts.calls.size(), 2u);
}

// The advance alert fires at 540 s (9 minutes). The five-minute snooze lasts until t=300, which is
// 240 s before the start. The advance phase is already used up, so the next alert is the immediate
// one at t=420, when 120 s remain.
TEST_F(CalendarManagerTest, SnoozedEventWaitsUntilItsTime)
{
    provider.mockEvents = {startingIn("e", 540)};
    make();
    ASSERT_EQ(alerts.calls.size(), 1u);
    manager->snoozeEvent("e", 5);
    timers.advance(270); // 270 seconds before the start, still snoozed
    EXPECT_EQ(alerts.calls.size(), 1u);
    timers.advance(30); // the snooze is over, the advance alert already given
    EXPECT_EQ(alerts.calls.size(), 1u);
    timers.advance(120); // 120 seconds before: the immediate window
    EXPECT_EQ(alerts.calls.back(), (Call{"e", immediate, 0}));
}

// As designed: a five-minute snooze less than four minutes before the start ends after the immediate
// window, so that alert never comes.
TEST_F(CalendarManagerTest, ASnoozeShortlyBeforeTheStartSwallowsTheImmediateAlert)
{
    // The advance alert says 4 minutes (230/60 rounded up). The snooze ends at t=300, 70 s after
    // the start and past the immediate window's 60 s.
    provider.mockEvents = {startingIn("e", 230)};
    make();
    manager->snoozeEvent("e", 5);
    timers.advance(1200);
    EXPECT_EQ(alerts.calls, (std::vector<Call>{{"e", advance, 4}}));
}

// An empty stored value means the key is never written before make().
struct SwitchCase
{
    const char* name;
    std::optional<QString> stored;
    bool enabled;
};

class MonitoringSwitch : public CalendarManagerTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(MonitoringSwitch, ReadAtCreationAndWrittenBack)
{
    const SwitchCase& c = GetParam();
    if (c.stored)
        settings.setValue(CalendarManager::monitoringKey(), *c.stored);
    provider.mockEvents = {startingIn("e", 60)};
    make();
    EXPECT_EQ(manager->isMonitoringEnabled(), c.enabled);
    // The switch is always written back as the text "true" or "false", even when it was absent or
    // unreadable.
    EXPECT_EQ(settings.value(CalendarManager::monitoringKey()).toString(), c.enabled ? "true" : "false");
    // The event is 60 s ahead, inside the immediate window, so an enabled monitor alerts exactly
    // once from the first check.
    EXPECT_EQ(alerts.calls.size(), c.enabled ? 1u : 0u);
    // Fetching goes on either way.
    EXPECT_EQ(manager->upcomingEvents().size(), 1);
}

// A value that is neither "true" nor "false", such as "maybe", leaves monitoring on.
INSTANTIATE_TEST_SUITE_P(Stored, MonitoringSwitch,
                         ::testing::Values(SwitchCase{"Absent", std::nullopt, true}, SwitchCase{"True", "true", true},
                                           SwitchCase{"False", "false", false}, SwitchCase{"Garbage", "maybe", true}),
                         caseName);

// Turning monitoring on saves the setting and signals once, but does not check right away. The
// next 30 s check finds the event 30 s ahead and alerts.
TEST_F(CalendarManagerTest, SwitchingAlertsOnTakesEffectAtTheNextCheck)
{
    settings.setValue(CalendarManager::monitoringKey(), false);
    provider.mockEvents = {startingIn("e", 60)};
    make();
    QSignalSpy spy(manager.get(), &CalendarManager::isMonitoringEnabledChanged);
    manager->setMonitoringEnabled(true);
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(settings.value(CalendarManager::monitoringKey()).toBool());
    EXPECT_TRUE(alerts.calls.empty());
    timers.advance(30);
    EXPECT_EQ(alerts.calls.size(), 1u);
}

// Losing access keeps the last lists instead of clearing them.
TEST_F(CalendarManagerTest, WithdrawnAccessShowsNotConnectedAndKeepsTheLists)
{
    provider.mockEvents = {startingIn("e", 3600)};
    make();
    ASSERT_TRUE(manager->isAuthorized());
    ASSERT_EQ(manager->upcomingEvents().size(), 1);

    provider.authorized = false;
    provider.mockEvents.clear();
    manager->refreshCalendarEvents();
    EXPECT_FALSE(manager->isAuthorized());
    EXPECT_EQ(manager->upcomingEvents().size(), 1);
    // A refresh while unauthorized does not fetch, so make()'s fetch is still the only one.
    EXPECT_EQ(provider.eventLookaheads.size(), 1u);

    // Withdrawn while an answer was on its way: the (empty) answer does not replace the day.
    provider.authorized = true;
    // With holdAnswers set, the fake stores each answer callback in heldEvents and heldReminders
    // instead of answering, so the test decides when each answer arrives.
    provider.holdAnswers = true;
    manager->refreshCalendarEvents();
    EXPECT_TRUE(manager->isAuthorized());
    provider.authorized = false;
    provider.heldEvents.front()({});
    EXPECT_FALSE(manager->isAuthorized());
    EXPECT_EQ(manager->upcomingEvents().size(), 1);
}

// Two refreshes are answered newest first. Each older answer then arrives last and is ignored, for
// events and reminders separately, so arrival order cannot undo a newer list.
TEST_F(CalendarManagerTest, AnAnswerOlderThanTheLastAppliedIsDropped)
{
    make();
    provider.holdAnswers = true;
    manager->refreshCalendarEvents();
    manager->refreshCalendarEvents();
    ASSERT_EQ(provider.heldEvents.size(), 2u);
    provider.heldEvents[1]({startingIn("new", 3600)});
    provider.heldEvents[0]({startingIn("old", 3600)});
    provider.heldReminders[1]({dueIn("new", 60)});
    provider.heldReminders[0]({dueIn("old", 60)});
    ASSERT_EQ(manager->upcomingEvents().size(), 1);
    EXPECT_EQ(manager->upcomingEvents()[0].id, "new");
    ASSERT_EQ(manager->dueReminders().size(), 1);
    EXPECT_EQ(manager->dueReminders()[0].id, "new");
}

// The two events arrive out of order and are sorted by start. nextEventChanged fires on every
// application, even when the next event stays the same. Both fetches, from make() and from the
// refresh, ask for a lookahead of 24.
TEST_F(CalendarManagerTest, EventsAreSortedAndEveryApplicationIsPublished)
{
    provider.mockEvents = {startingIn("b", 7200), startingIn("a", 3600)};
    make();
    QSignalSpy next(manager.get(), &CalendarManager::nextEventChanged);
    manager->refreshCalendarEvents();
    EXPECT_EQ(next.size(), 1);
    EXPECT_EQ(manager->upcomingEvents()[0].id, "a");
    EXPECT_EQ(manager->nextEvent()->id, "a");
    EXPECT_EQ(provider.eventLookaheads, (std::vector<qint64>{24, 24}));
    EXPECT_EQ(provider.reminderLookaheads, (std::vector<qint64>{24, 24}));
}

// A store-change notice is queued, not handled inline: no fetch happens until the event loop runs.
TEST_F(CalendarManagerTest, StoreChangesRefreshThroughTheEventLoop)
{
    make();
    provider.notifyStoreChanged();
    EXPECT_EQ(provider.eventLookaheads.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.eventLookaheads.size(), 2u);
}

// While stopped, neither the 300 s of timers nor the queued store change leads to a fetch or an
// alert. start() fetches (the second lookahead) and checks at once, so "f", 60 s ahead, alerts
// immediately. A later store change makes the third fetch.
TEST_F(CalendarManagerTest, StoppedItNeitherChecksNorFollowsChangesUntilStartedAgain)
{
    provider.mockEvents = {startingIn("e", 300)};
    make();
    ASSERT_EQ(alerts.calls.size(), 1u);
    manager->stop();
    provider.notifyStoreChanged();
    QCoreApplication::processEvents();
    timers.advance(300);
    EXPECT_EQ(provider.eventLookaheads.size(), 1u);
    EXPECT_EQ(alerts.calls.size(), 1u);

    provider.mockEvents = {startingIn("f", 60)};
    manager->start();
    EXPECT_EQ(alerts.calls, (std::vector<Call>{{"e", advance, 5}, {"f", immediate, 0}}));
    provider.notifyStoreChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.eventLookaheads.size(), 3u);
}

// No fetch happens while unauthorized. The fake grants access synchronously, and granting triggers
// a fetch before the test looks at the lists.
TEST_F(CalendarManagerTest, AccessRequestGrantsRefreshesAndAnswers)
{
    provider.authorized = false;
    provider.mockEvents = {startingIn("e", 3600)};
    make();
    EXPECT_FALSE(manager->isAuthorized());
    EXPECT_TRUE(provider.eventLookaheads.empty());
    std::optional<bool> answer;
    manager->requestCalendarAccess([&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(manager->isAuthorized());
    EXPECT_EQ(manager->upcomingEvents().size(), 1);
}

// Notified state is kept per phase, so "e" only counts as notified for immediate. Setting a new
// provider forgets it: the same events alert again, and notices from the old provider no longer
// trigger fetches.
TEST_F(CalendarManagerTest, ANewProviderStartsOver)
{
    provider.mockEvents = {startingIn("e", 60)};
    make();
    ASSERT_EQ(alerts.calls.size(), 1u);
    EXPECT_TRUE(manager->hasBeenNotified("e", immediate));
    EXPECT_FALSE(manager->hasBeenNotified("e", advance));
    FakeCalendarProvider other(true, provider.mockEvents);
    manager->setProvider(other);
    EXPECT_EQ(alerts.calls.size(), 2u);
    // Only the new provider's changes count now.
    provider.notifyStoreChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.eventLookaheads.size(), 1u);
}

// Raw values are lowercase, and parsing them is case-sensitive, so "Advance" is rejected.
TEST(CalendarAlertPhase, RawValues)
{
    EXPECT_EQ(rawValue(CalendarAlertPhase::advance), "advance");
    EXPECT_EQ(rawValue(CalendarAlertPhase::immediate), "immediate");
    EXPECT_EQ(calendarAlertPhaseFromRawValue("immediate"), CalendarAlertPhase::immediate);
    EXPECT_EQ(calendarAlertPhaseFromRawValue("Advance"), std::nullopt);
}

} // namespace
