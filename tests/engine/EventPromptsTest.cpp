/*
 * Tests the prompts for calendar meetings, reminders, finished focus sessions and git pushes
 * through a PromptScene, which joins the daily scene, a mock calendar provider, a calendar monitor
 * and recorders for alerts and opened links. The tests check the action set, icon and time-out of
 * each prompt, the precedence in which alerts take the bubble or wait, how waiting alerts resume
 * once the bubble frees, where snoozes go, which meeting links open, and the coins, counters and
 * praise each answer pays. AlertDay runs a whole timeline from one clock start so that queued
 * alerts can be traced second by second.
 */
#include "engine/PromptScene.h"

#include "core/localization/L10n.h"
#include "core/models/CalendarEventItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using P = DialogueActionStyle;
// Icon name shared by every snooze action.
const QString kSnooze = QStringLiteral("clock.arrow.circlepath");
// The join action as the tests expect it: the video icon, primary style and the numbers 10 and 5.
const ActionShape kJoin{"video.fill", P::primary, 10, 5};
const ActionShape kSnoozeEvent{kSnooze, P::secondary, 0, 0};

// The title contains markup so that the tests can check it is shown unchanged. The meeting has no
// start date, and only the link varies.
CalendarEventItem meeting(std::optional<QUrl> link)
{
    CalendarEventItem e;
    e.id = QStringLiteral("evt-1");
    e.title = QStringLiteral("<b>Standup</b>");
    e.meetingURL = std::move(link);
    return e;
}

// A bare reminder whose only varying field is its id.
ReminderTaskItem reminder(const QString& id)
{
    ReminderTaskItem r;
    r.id = id;
    r.title = QStringLiteral("Pay the rent");
    return r;
}

class EventPromptsTest : public ::testing::Test
{
protected:
    PromptScene scene;
    // References into the scene's daily part, bound after `scene` is built because of declaration
    // order.
    PetState& pet = scene.daily.pet;
    DialogueEngine& dialogue = scene.daily.dialogue;
};

// The calendar monitor running over an in-memory calendar with its alerts shown as in the app: meeting Alpha
// two minutes from the start, Beta two minutes after it and a task due between. Every prompt the bubble
// takes up is recorded as its badge and the item it names.
struct AlertDay
{
    // Alerts are routed to the dialogue before the monitor starts. Alpha starts at 120 s, Beta at
    // 240 s and the "Report" task is due at 180 s. Starting the monitor at t0 already shows
    // Alpha's join alert.
    AlertDay()
    {
        scene.showCalendarAlerts();
        scene.calendarProvider.mockEvents = {meeting("Alpha", 120), meeting("Beta", 240)};
        scene.calendarProvider.mockReminders = {
            {QStringLiteral("r-1"), QStringLiteral("Report"), t0.addSecs(180), 0, false, QStringLiteral("Work")}};
        scene.calendar.start();
    }

    // The id is the lower-cased title, for example "alpha". The meeting lasts 30 minutes and has a
    // Zoom link built from its id.
    CalendarEventItem meeting(const char* title, qint64 startSeconds) const
    {
        CalendarEventItem e;
        e.id = QString::fromLatin1(title).toLower();
        e.title = QString::fromLatin1(title);
        e.startDate = t0.addSecs(startSeconds);
        e.endDate = e.startDate.addSecs(30 * 60);
        e.meetingURL = QUrl(QStringLiteral("https://zoom.us/j/") + e.id);
        return e;
    }
    // Runs the clock on to `seconds` from the start.
    void runTo(double seconds)
    {
        // Advances only by the gap between the target and the time already elapsed since t0. For
        // example, at 120 s, runTo(150) advances 30 s.
        scene.daily.timers.advance(seconds - double(t0.msecsTo(scene.daily.clock.now())) / 1000.0);
    }
    std::string showingId() const
    {
        const std::optional<DialogueMessage>& m = scene.daily.dialogue.activeDialogue();
        return m ? m->id().toStdString() : std::string();
    }

    PromptScene scene;
    // Initialized after `scene`, so it reads the scene clock's starting time.
    const QDateTime t0 = scene.daily.clock.now();
    ShownPrompts prompts{scene.daily.dialogue,
                         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Report")}};
    std::vector<std::string>& shown = prompts.shown;
};

} // namespace

// A kind takes the bubble only when it is strictly more pressing. Equal kinds never replace each
// other. An immediate alert is meetingStarting, and an advance alert is meetingSoon.
TEST(CalendarAlertPrecedence, AMeetingStartingOutranksAComingMeetingWhichOutranksADueTask)
{
    using K = CalendarAlertKind;
    struct Case
    {
        K incoming;
        K showing;
        bool takesTheBubble;
    };
    const Case cases[] = {
        {K::meetingStarting, K::meetingStarting, false},
        {K::meetingStarting, K::meetingSoon, true},
        {K::meetingStarting, K::taskDue, true},
        {K::meetingSoon, K::meetingStarting, false},
        {K::meetingSoon, K::meetingSoon, false},
        {K::meetingSoon, K::taskDue, true},
        {K::taskDue, K::meetingStarting, false},
        {K::taskDue, K::meetingSoon, false},
        {K::taskDue, K::taskDue, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outranks(c.incoming, c.showing), c.takesTheBubble) << int(c.incoming) << " over " << int(c.showing);
    EXPECT_EQ(calendarAlertKind(CalendarAlertPhase::immediate), K::meetingStarting);
    EXPECT_EQ(calendarAlertKind(CalendarAlertPhase::advance), K::meetingSoon);
}

// Alpha's join alert comes two minutes before it starts; Beta's advance notice, the task and Beta's own join
// alert come due while it shows, and wait. However Alpha's alert ends, Beta's join alert follows; Beta's
// notice, stale by then, is dropped; the task comes last and times out.
TEST(CalendarAlerts, TheJoinAlertStaysUntilItEndsAndTheWaitingAlertsThenShowMostPressingFirst)
{
    // The three ways Alpha's join alert can end: pressing join (action 0), pressing ready (action
    // 1), or closing the box.
    const std::pair<const char*, std::function<void(AlertDay&)>> endings[] = {
        {"join", [](AlertDay& day) { day.scene.press(0); }},
        {"ready", [](AlertDay& day) { day.scene.press(1); }},
        {"close box", [](AlertDay& day) { day.scene.daily.dialogue.dismiss(); }},
    };
    for (const auto& [how, end] : endings) {
        SCOPED_TRACE(how);
        AlertDay day;
        ASSERT_EQ(day.shown, std::vector<std::string>{"MEETING STARTING NOW Alpha"});
        const std::string join = day.showingId();
        // At 120 s four alerts have been raised in all, but Alpha's join alert holds the bubble
        // against each of them.
        day.runTo(120);
        EXPECT_EQ(day.scene.alerts.calls.size(), 4u) << "Beta's notice, the task and Beta's join alert are due";
        EXPECT_EQ(day.showingId(), join) << "Alpha's join alert was replaced";

        day.runTo(150);
        end(day);
        // Three seconds after the ending, Beta's join alert is showing and Beta's waiting advance
        // notice never appears.
        day.runTo(153);
        EXPECT_EQ(day.shown, (std::vector<std::string>{"MEETING STARTING NOW Alpha", "MEETING STARTING NOW Beta"}));
        ASSERT_TRUE(day.scene.daily.dialogue.activeDialogue());
        ASSERT_EQ(shapes(day.scene.shown()).front(), kJoin);
        // Answering Beta's alert lets the task, the last thing waiting, show within three seconds.
        day.scene.press(1);
        day.runTo(156);
        EXPECT_EQ(day.shown.back(), "TASK REMINDER Report");
        day.runTo(200);
        // From 156 s to 200 s is longer than the task's time-out, so the task ends by itself.
        EXPECT_FALSE(day.scene.daily.dialogue.activeDialogue()) << "the task timed out and nothing else waits";
        EXPECT_EQ(day.shown.size(), 3u);
    }
}

// Alpha's alert answered early, Beta's notice shows next with the minutes left by then, and times out; the
// task follows. Beta's join alert takes the bubble from the task, which shows again once Beta's alert is
// closed.
TEST(CalendarAlerts, AWaitingNoticeShowsTheMinutesLeftAndAReplacedTaskComesBack)
{
    AlertDay day;
    // Pressing action 1 at 80 s ends Alpha's alert before Beta's alerts come due, so the bubble is
    // free when they arrive.
    day.runTo(80);
    day.scene.press(1);
    day.runTo(100);
    EXPECT_EQ(day.shown.back(), "MEETING IN 3M Beta") << "four minutes away when it came due";
    day.runTo(120);
    // Beta's join alert, which is meetingStarting, takes the bubble from the task, which is
    // taskDue.
    EXPECT_EQ(day.shown.back(), "MEETING STARTING NOW Beta");
    day.scene.daily.dialogue.dismiss();
    day.runTo(121);
    EXPECT_EQ(day.shown,
              (std::vector<std::string>{"MEETING STARTING NOW Alpha", "MEETING IN 3M Beta", "TASK REMINDER Report",
                                        "MEETING STARTING NOW Beta", "TASK REMINDER Report"}));
    ASSERT_TRUE(day.scene.daily.dialogue.activeDialogue());
    // The task that returns gets its full reminder time-out again.
    EXPECT_EQ(day.scene.shown().timeoutSeconds(), EventPrompts::reminderTimeoutSeconds);
}

// An advance alert adds the snooze action and a 30 s time-out. An immediate alert has neither.
// With a link, join is primary and done is secondary; without a link, done is primary.
TEST_F(EventPromptsTest, MeetingPromptsHaveTheirFourActionSets)
{
    const QUrl link(QStringLiteral("https://zoom.us/j/123"));
    struct Case
    {
        bool hasLink;
        CalendarAlertPhase phase;
        std::optional<double> timeout;
        QList<ActionShape> actions;
    };
    const Case cases[] = {
        {true,
         CalendarAlertPhase::advance,
         30.0,
         {kJoin, {"checkmark.circle.fill", P::secondary, 10, 5}, kSnoozeEvent}},
        {false, CalendarAlertPhase::advance, 30.0, {{"checkmark.circle.fill", P::primary, 10, 5}, kSnoozeEvent}},
        {true, CalendarAlertPhase::immediate, std::nullopt, {kJoin, {"checkmark.circle.fill", P::secondary, 10, 5}}},
        {false, CalendarAlertPhase::immediate, std::nullopt, {{"checkmark.circle.fill", P::primary, 10, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasLink << " " << int(c.phase));
        dialogue.dismiss(); // a calendar alert does not replace one as pressing
        scene.events->triggerCalendarEventReminder(meeting(c.hasLink ? std::optional(link) : std::nullopt), c.phase,
                                                   10);
        const DialogueMessage& m = scene.shown();
        EXPECT_EQ(m.category(), DialogueCategory::calendarEvent);
        EXPECT_EQ(m.badgeIcon(), QStringLiteral("calendar.badge.clock"));
        EXPECT_EQ(m.timeoutSeconds(), c.timeout);
        EXPECT_EQ(shapes(m), c.actions);
        EXPECT_TRUE(m.text().contains(QStringLiteral("<b>Standup</b>"))) << "the title is kept as it stands";
    }
}

// Links open only for http or https on the listed meeting hosts or their subdomains without user
// credentials. Look-alike hosts, other schemes and hosts appearing only in the path or query stay
// closed. Whether or not the link opens, each join counts one meeting, pays 5 coins and praises.
TEST_F(EventPromptsTest, JoinOpensOnlySafeMeetingLinksAndAlwaysCountsTheMeeting)
{
    struct Case
    {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://zoom.us/j/123", true},
        {"https://acme.zoom.us/j/123?pwd=x", true},
        {"http://meet.google.com/abc-defg-hij", true},
        {"https://teams.microsoft.com/l/meetup-join/x", true},
        {"https://company.webex.com/meet/me", true},
        {"javascript:alert(1)//zoom.us", false},
        {"file:///etc/passwd?zoom.us", false},
        {"https://zoom.us.evil.example/j/1", false},
        {"https://evilzoom.us/j/1", false},
        {"https://user:pw@zoom.us/j/1", false},
        {"ftp://zoom.us/j/1", false},
    };
    // The running total of meetings, since the pet's count grows with each case.
    qint64 meetings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        scene.urls.opened.clear();
        pet.setExperience(0); // no level-up bonus in the coins
        dialogue.dismiss();   // the last one's praise
        const qint64 coins = pet.coins();
        scene.events->triggerCalendarEventReminder(meeting(url), CalendarAlertPhase::immediate, 0);
        scene.press(0);
        EXPECT_EQ(scene.urls.opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{});
        EXPECT_EQ(pet.dailyStats().meetingsAttended, ++meetings);
        EXPECT_EQ(pet.coins(), coins + 5);
        EXPECT_EQ(dialogue.feedbackPraiseMessage(), L10n::calendarPraise(AppLanguage::en));
    }
}

// The calendar holds a meeting twelve minutes away and a reminder due in fifteen; each snooze holds its own
// item back for exactly its minutes, though it is in its alert window before then.
TEST_F(EventPromptsTest, SnoozesGoToTheCalendarAndDismissWithoutReward)
{
    using Call = RecordingCalendarAlerts::Call;
    // The meeting starts at 12 minutes and the reminder is due at 15. Nothing is alerted at the
    // start.
    const QDateTime start = scene.daily.clock.now();
    CalendarEventItem event = meeting(std::nullopt);
    event.startDate = start.addSecs(12 * 60);
    event.endDate = event.startDate.addSecs(1800);
    ReminderTaskItem rent = reminder(QStringLiteral("rem-7"));
    rent.dueDate = start.addSecs(15 * 60);
    scene.calendarProvider.mockEvents = {event};
    scene.calendarProvider.mockReminders = {rent};
    scene.calendar.refreshCalendarEvents();
    ASSERT_TRUE(scene.alerts.calls.empty());

    const qint64 coins = pet.coins();
    scene.events->triggerCalendarEventReminder(event, CalendarAlertPhase::advance, 12);
    scene.daily.soundFX.reset();
    // Without a link, action 1 of an advance alert is the snooze. It closes the prompt with no
    // praise.
    scene.press(1);
    EXPECT_FALSE(dialogue.activeDialogue());
    EXPECT_FALSE(dialogue.feedbackPraiseMessage());

    // A reminder has the checklist icon, a 25 s time-out, a primary done and a secondary snooze.
    scene.events->triggerReminderAlert(rent);
    EXPECT_EQ(scene.shown().badgeIcon(), QStringLiteral("checklist"));
    EXPECT_EQ(scene.shown().timeoutSeconds(), 25.0);
    EXPECT_EQ(shapes(scene.shown()),
              (QList<ActionShape>{{"checkmark.circle.fill", P::primary, 15, 8}, {kSnooze, P::secondary, 0, 0}}));
    scene.press(1);
    EXPECT_FALSE(dialogue.activeDialogue());
    EXPECT_EQ(pet.coins(), coins);
    // The gate is closed for calendarEvent here.
    EXPECT_TRUE(dialogue.canShowAutoTrigger(DialogueCategory::calendarEvent) == false);

    // The meeting's 5-minute snooze holds its alert back until exactly 300 s. Then the advance
    // alert carries 12 − 5 = 7 minutes.
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(5 * 60 - 1));
    EXPECT_TRUE(scene.alerts.calls.empty());
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(5 * 60));
    EXPECT_EQ(scene.alerts.calls, (std::vector<Call>{{"evt-1", CalendarAlertPhase::advance, 7}}));
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(15 * 60 - 1));
    EXPECT_EQ(scene.alerts.calls.size(), 1u);
    // The reminder's 15-minute snooze releases it only at 900 s. Its alert goes under the id
    // "rem_" plus the reminder id, with no phase and 0 minutes.
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(15 * 60));
    EXPECT_EQ(scene.alerts.calls.back(), (Call{"rem_rem-7", std::nullopt, 0}));
}

// Done on a reminder pays 8 coins and adds one ergonomic break. The focus session's break button
// then pays 10 more, for 18 in all, and counts one stretch.
TEST_F(EventPromptsTest, ReminderDoneAndFocusDonePayAndPraise)
{
    const qint64 coins = pet.coins();
    scene.events->triggerReminderAlert(reminder(QStringLiteral("r")));
    scene.press(0);
    EXPECT_EQ(pet.coins(), coins + 8);
    EXPECT_EQ(pet.dailyStats().ergonomicBreaksCount, 1);
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), L10n::reminderPraise(AppLanguage::en));

    // After the language switch the focus praise is still expected in English.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    scene.events->triggerPomodoroCompleted(25);
    EXPECT_EQ(scene.shown().category(), DialogueCategory::pomodoroFocus);
    EXPECT_EQ(scene.shown().badgeIcon(), QStringLiteral("timer"));
    EXPECT_EQ(scene.shown().timeoutSeconds(), std::nullopt);
    EXPECT_EQ(shapes(scene.shown()), (QList<ActionShape>{{"cup.and.saucer.fill", P::primary, 20, 10}}));
    scene.press(0);
    EXPECT_EQ(pet.coins(), coins + 18);
    EXPECT_EQ(scene.wellness->stretchesCompleted(), 1);
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), QStringLiteral("Enjoy your rest! You earned it! ☕"));
}

// With no argument the cheer uses its default message, plays the cheer sound and makes the pet
// cheer. An explicit empty QString is shown as an empty praise, not replaced by the default.
TEST_F(EventPromptsTest, TheCheerShowsTheCustomMessageEvenWhenEmpty)
{
    scene.events->triggerGitCheer();
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), QStringLiteral("Git push successful! Amazing job, boss! 🚀🎉"));
    EXPECT_EQ(scene.daily.soundFX.playedEffects, (std::vector<SoundEffect>{SoundEffect::cheer}));
    EXPECT_EQ(scene.daily.movement.currentAction(), PetAction::cheer);
    scene.events->triggerGitCheer(QString());
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), QString());
}

// From a balance of kMax − 1, both the 5-coin join and the 8-coin reminder stop at kMax.
TEST_F(EventPromptsTest, RewardsStopAtTheLargestBalance)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    pet.setCoins(kMax - 1);
    scene.events->triggerCalendarEventReminder(meeting(QUrl(QStringLiteral("https://zoom.us/j/1"))),
                                               CalendarAlertPhase::immediate, 0);
    scene.press(0);
    EXPECT_EQ(pet.coins(), kMax);
    pet.setCoins(kMax - 1);
    scene.events->triggerReminderAlert(reminder(QStringLiteral("r")));
    scene.press(0);
    EXPECT_EQ(pet.coins(), kMax);
}
