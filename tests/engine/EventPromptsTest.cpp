#include "engine/PromptScene.h"

#include "core/localization/L10n.h"
#include "core/models/CalendarEventItem.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using P = DialogueActionStyle;
const QString kSnooze = QStringLiteral("clock.arrow.circlepath");
const ActionShape kJoin{"video.fill", P::primary, 10, 5};
const ActionShape kSnoozeEvent{kSnooze, P::secondary, 0, 0};

CalendarEventItem meeting(std::optional<QUrl> link)
{
    CalendarEventItem e;
    e.id = QStringLiteral("evt-1");
    e.title = QStringLiteral("<b>Standup</b>");
    e.meetingURL = std::move(link);
    return e;
}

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
    PetState& pet = scene.daily.pet;
    DialogueEngine& dialogue = scene.daily.dialogue;
};

} // namespace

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
    qint64 meetings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        scene.urls.opened.clear();
        pet.setExperience(0); // no level-up bonus in the coins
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
    scene.press(1);
    EXPECT_FALSE(dialogue.activeDialogue());
    EXPECT_FALSE(dialogue.feedbackPraiseMessage());

    scene.events->triggerReminderAlert(rent);
    EXPECT_EQ(scene.shown().badgeIcon(), QStringLiteral("checklist"));
    EXPECT_EQ(scene.shown().timeoutSeconds(), 25.0);
    EXPECT_EQ(shapes(scene.shown()),
              (QList<ActionShape>{{"checkmark.circle.fill", P::primary, 15, 8}, {kSnooze, P::secondary, 0, 0}}));
    scene.press(1);
    EXPECT_FALSE(dialogue.activeDialogue());
    EXPECT_EQ(pet.coins(), coins);
    EXPECT_TRUE(dialogue.canShowAutoTrigger(DialogueCategory::calendarEvent) == false);

    scene.calendar.evaluateUpcomingAlerts(start.addSecs(5 * 60 - 1));
    EXPECT_TRUE(scene.alerts.calls.empty());
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(5 * 60));
    EXPECT_EQ(scene.alerts.calls, (std::vector<Call>{{"evt-1", CalendarAlertPhase::advance, 7}}));
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(15 * 60 - 1));
    EXPECT_EQ(scene.alerts.calls.size(), 1u);
    scene.calendar.evaluateUpcomingAlerts(start.addSecs(15 * 60));
    EXPECT_EQ(scene.alerts.calls.back(), (Call{"rem_rem-7", std::nullopt, 0}));
}

TEST_F(EventPromptsTest, ReminderDoneAndFocusDonePayAndPraise)
{
    const qint64 coins = pet.coins();
    scene.events->triggerReminderAlert(reminder(QStringLiteral("r")));
    scene.press(0);
    EXPECT_EQ(pet.coins(), coins + 8);
    EXPECT_EQ(pet.dailyStats().ergonomicBreaksCount, 1);
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), L10n::reminderPraise(AppLanguage::en));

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

TEST_F(EventPromptsTest, TheCheerShowsTheCustomMessageEvenWhenEmpty)
{
    scene.events->triggerGitCheer();
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), QStringLiteral("Git push successful! Amazing job, boss! 🚀🎉"));
    EXPECT_EQ(scene.daily.soundFX.playedEffects, (std::vector<SoundEffect>{SoundEffect::cheer}));
    EXPECT_EQ(scene.daily.movement.currentAction(), PetAction::cheer);
    scene.events->triggerGitCheer(QString());
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), QString());
}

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
