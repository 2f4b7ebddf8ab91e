/*
 * Raises the focus-session, meeting and reminder prompts through the dialogue engine, and queues
 * calendar alerts that cannot take the bubble yet. Calendar alerts enter through offer(), which
 * either shows one at once through show() or files it in m_waiting. show() builds the prompt with
 * presentMeeting() or presentReminder() and records the alert together with the id its prompt got,
 * so later offers can tell whether that alert is still up. When the engine reports that no prompt
 * shows, the constructor's handler schedules showNextWaiting() for the next loop turn, which takes
 * the most pressing waiting alert and refreshes it through stillDue(). Action handlers reach the
 * dialogue engine through a QPointer and the other collaborators by reference, never through this
 * object.
 */
#include "EventPrompts.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/CalendarEventItem.h"
#include "core/models/DialogueMessage.h"
#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/MovementEngine.h"
#include "engine/RewardedAction.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

#include <QPointer>

#include <algorithm>

namespace {

const QPointF kCelebrationPoint(60, 30);
constexpr double kCheerSeconds = 3.5;
const QString kSnoozeIcon = QStringLiteral("clock.arrow.circlepath");
const QString kCalendarIcon = QStringLiteral("calendar.badge.clock");

} // namespace

EventPrompts::EventPrompts(DialogueEngine& dialogue, WellnessTracker& wellness, DailySummaryManager& summary,
                           PetState& pet, MovementEngine& movement, ParticleManager& particles, SoundFXManager& sound,
                           CalendarManager& calendar, MeetingLinkOpener& meetingLinks,
                           const LocalizationManager& localization, const Clock& clock, Timers& timers, QObject* parent)
    : QObject(parent), m_dialogue(dialogue), m_wellness(wellness), m_summary(summary), m_pet(pet), m_movement(movement),
      m_particles(particles), m_sound(sound), m_calendar(calendar), m_meetingLinks(meetingLinks),
      m_localization(localization), m_clock(clock), m_timers(timers)
{
    // The next waiting alert shows once the bubble's prompt has gone, however it went. It waits a turn of the
    // loop: the prompt may go in the middle of a button's or the close box's handling, which may dismiss
    // again.
    connect(&m_dialogue, &DialogueEngine::activeDialogueChanged, this,
            [this](const std::optional<DialogueMessage>& shown) {
                // Only a change to no prompt matters. While a run is pending, m_nextScheduled
                // stays true until showNextWaiting() clears it, so several changes in one turn
                // schedule it once.
                if (shown || m_waiting.empty() || m_nextScheduled)
                    return;
                m_nextScheduled = true;
                m_timers.singleShot(0, this, [this] { showNextWaiting(); });
            });
}

// Presents without the gate and without the calendar queue. A calendar alert showing is replaced
// and is not queued again; offer() then no longer sees it as showing, because the active prompt is
// not the one show() recorded.
void EventPrompts::triggerPomodoroCompleted(qint64 minutes)
{
    const AppLanguage language = m_localization.currentLanguage();
    // Held weakly, so a handler that runs after the engine is gone skips the praise.
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    WellnessTracker& wellness = m_wellness;
    QList<DialogueAction> actions{payingDeclaredReward(
        {
            .title = L10n::pomodoroCompleteAction(language),
            .icon = QStringLiteral("cup.and.saucer.fill"),
            .style = DialogueActionStyle::primary,
            .rewardXP = 20,
            .rewardCoins = 10,
            .onExecute =
                [dialogue] {
                    if (dialogue)
                        dialogue->showPraiseAndDismiss(L10n::breakPraise(), true);
                    return DialogueResolution::dismiss();
                },
        },
        [&wellness](qint64 xp, qint64 coins) { wellness.recordStretch(xp, coins); })};
    // No icon and no time-out: the prompt stays until answered or dismissed.
    m_dialogue.present(DialogueMessage(DialogueCategory::pomodoroFocus, L10n::pomodoroCompleteTitle(language),
                                       std::nullopt, L10n::pomodoroCompleteBody(minutes, language), actions,
                                       std::nullopt));
}

void EventPrompts::triggerCalendarEventReminder(const CalendarEventItem& event, CalendarAlertPhase phase,
                                                qint64 minutes)
{
    // An immediate phase becomes meetingStarting and an advance one meetingSoon; `minutes` travels
    // with the alert.
    offer({calendarAlertKind(phase), event, minutes});
}

void EventPrompts::triggerReminderAlert(const ReminderTaskItem& reminder)
{
    // A reminder alert carries no minutes; the field keeps its 0.
    offer({CalendarAlertKind::taskDue, reminder});
}

void EventPrompts::offer(CalendarAlert alert)
{
    const std::optional<DialogueMessage>& active = m_dialogue.activeDialogue();
    // A calendar alert holds the bubble only while the prompt show() presented for it is still the
    // active one. A prompt raised since by another caller, or no prompt at all, fails this test.
    if (m_shown && active && active->id() == m_shownPromptId) {
        // Equal kinds do not outrank each other, so a second meeting-soon alert waits behind the
        // first one.
        if (!outranks(alert.kind, m_shown->kind)) {
            // It is moved in at the back, which keeps m_waiting in arrival order.
            m_waiting.push_back(std::move(alert));
            return;
        }
        // Answered, it shows its praise only; unanswered, it comes back after the more pressing one.
        if (!m_dialogue.feedbackPraiseMessage())
            m_waiting.insert(m_waiting.begin(), *m_shown);
    } else if (!m_waiting.empty()) {
        // Others wait for the bubble already: this one takes its turn among them.
        m_waiting.push_back(std::move(alert));
        // With no prompt up, the most pressing waiting alert shows, which may be an earlier
        // arrival rather than this one. With another caller's prompt up, all of them wait for it
        // to go.
        if (!active)
            showNextWaiting();
        return;
    }
    // Reached when nothing waits and no calendar alert holds the bubble, or when this alert
    // outranks the one showing. present() replaces whatever shows.
    show(alert);
}

void EventPrompts::show(const CalendarAlert& alert)
{
    // A meetingSoon alert is presented as advance with its minutes; a taskDue alert always holds a
    // reminder.
    if (const auto* event = std::get_if<CalendarEventItem>(&alert.item))
        presentMeeting(*event,
                       alert.kind == CalendarAlertKind::meetingStarting ? CalendarAlertPhase::immediate
                                                                        : CalendarAlertPhase::advance,
                       alert.minutes);
    else
        presentReminder(std::get<ReminderTaskItem>(alert.item));
    m_shown = alert;
    // Read back from the engine after present(), so it is the id the new prompt carries.
    m_shownPromptId = m_dialogue.activeDialogue() ? m_dialogue.activeDialogue()->id() : QString();
}

void EventPrompts::showNextWaiting()
{
    // Cleared first, so a prompt that goes later can schedule another run.
    m_nextScheduled = false;
    // A prompt that showed in the meantime keeps the queue waiting; its own departure schedules
    // the next run.
    if (m_dialogue.activeDialogue())
        return;
    while (!m_waiting.empty()) {
        // The first of the most pressing kind.
        const auto next =
            std::min_element(m_waiting.begin(), m_waiting.end(),
                             [](const CalendarAlert& a, const CalendarAlert& b) { return outranks(a.kind, b.kind); });
        // Copied before erase(), which invalidates `next`.
        const CalendarAlert alert = *next;
        m_waiting.erase(next);
        // An alert no longer due is dropped, and the loop tries the next one until one shows or
        // none is left.
        if (const std::optional<CalendarAlert> due = stillDue(alert)) {
            show(*due);
            return;
        }
    }
}

std::optional<EventPrompts::CalendarAlert> EventPrompts::stillDue(const CalendarAlert& alert) const
{
    const QDateTime now = m_clock.now();
    if (const auto* reminder = std::get_if<ReminderTaskItem>(&alert.item)) {
        // Matched by id against the current due list, so an edited title shows as it now stands. A
        // reminder that is completed or no longer listed is dropped.
        for (const ReminderTaskItem& current : m_calendar.dueReminders())
            if (current.id == reminder->id && !current.isCompleted)
                return CalendarAlert{alert.kind, current};
        return std::nullopt;
    }
    const QString& id = std::get<CalendarEventItem>(alert.item).id;
    for (const CalendarEventItem& current : m_calendar.upcomingEvents()) {
        if (current.id != id)
            continue;
        // The calendar monitor looks at a meeting until a minute after its end.
        if (current.endDate.addSecs(60) < now)
            return std::nullopt;
        // A starting meeting stays due, whatever its window, until a minute past its end.
        if (alert.kind == CalendarAlertKind::meetingStarting)
            return CalendarAlert{alert.kind, current};
        // Minutes to go are stale once the meeting is in its starting window.
        if (CalendarManager::alertWindowAt(current, now) != CalendarAlertPhase::advance)
            return std::nullopt;
        // The minutes are recomputed from now rather than kept from arrival, so an alert that
        // waited shows the time actually left.
        return CalendarAlert{alert.kind, current, CalendarManager::advanceMinutes(current, now)};
    }
    // The meeting is no longer among the upcoming events.
    return std::nullopt;
}

void EventPrompts::presentMeeting(const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes)
{
    const AppLanguage language = m_localization.currentLanguage();
    const bool advance = phase == CalendarAlertPhase::advance;
    const QString title =
        advance ? L10n::calendarAdvanceTitle(minutes, language) : L10n::calendarImmediateTitle(language);
    const QString body = advance ? L10n::calendarAdvanceBody(m_pet.species(), event.title, minutes, language)
                                 : L10n::calendarImmediateBody(m_pet.species(), event.title, language);

    // The handlers capture these locals instead of this object.
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    DailySummaryManager& summary = m_summary;
    PetState& pet = m_pet;
    const LocalizationManager& localization = m_localization;
    // Shared by Join and Ready: either answer records one attended meeting and grants that
    // action's reward.
    const auto attend = [&summary, &pet](qint64 xp, qint64 coins) {
        summary.recordMeetingAttended();
        pet.grantReward(xp, coins);
    };
    // The language is read when the button is pressed, so the praise follows a change made while
    // the prompt was up.
    const auto praise = [dialogue, &localization] {
        if (dialogue)
            dialogue->showPraiseAndDismiss(L10n::calendarPraise(localization.currentLanguage()), true);
    };

    QList<DialogueAction> actions;
    // Join is offered only when the event carries a meeting link.
    if (event.meetingURL) {
        MeetingLinkOpener& meetingLinks = m_meetingLinks;
        const QUrl link = *event.meetingURL;
        actions.append(payingDeclaredReward(
            {
                .title = L10n::calendarActionJoin(language),
                .icon = QStringLiteral("video.fill"),
                .style = DialogueActionStyle::primary,
                .rewardXP = 10,
                .rewardCoins = 5,
                .onExecute =
                    [praise, link, &meetingLinks] {
                        // The opener drops any link that is not a video-meeting link; the praise
                        // shows either way.
                        meetingLinks.open(link);
                        praise();
                        return DialogueResolution::dismiss();
                    },
            },
            attend));
    }
    actions.append(payingDeclaredReward(
        {
            .title = L10n::calendarActionReady(language),
            .icon = QStringLiteral("checkmark.circle.fill"),
            .style = event.meetingURL ? DialogueActionStyle::secondary : DialogueActionStyle::primary,
            .rewardXP = 10,
            .rewardCoins = 5,
            .onExecute =
                [praise] {
                    praise();
                    return DialogueResolution::dismiss();
                },
        },
        attend));
    // Only an advance alert can be snoozed; a starting meeting offers join or ready only.
    if (advance) {
        CalendarManager& calendar = m_calendar;
        const QString id = event.id;
        actions.append({
            .title = L10n::calendarActionSnooze(language),
            .icon = kSnoozeIcon,
            .style = DialogueActionStyle::secondary,
            .onExecute =
                [dialogue, &calendar, id] {
                    // The calendar monitor handles the snooze. The prompt is dismissed with no
                    // praise and no reward.
                    calendar.snoozeEvent(id, eventSnoozeMinutes);
                    if (dialogue)
                        dialogue->dismiss();
                    return DialogueResolution::dismiss();
                },
        });
    }
    // An advance alert times out after 30 s; an immediate one stays until it is answered.
    m_dialogue.present(DialogueMessage(DialogueCategory::calendarEvent, title, kCalendarIcon, body, actions,
                                       advance ? std::optional<double>(calendarAdvanceTimeoutSeconds) : std::nullopt));
}

void EventPrompts::presentReminder(const ReminderTaskItem& reminder)
{
    const AppLanguage language = m_localization.currentLanguage();
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    DailySummaryManager& summary = m_summary;
    PetState& pet = m_pet;
    const LocalizationManager& localization = m_localization;
    CalendarManager& calendar = m_calendar;
    const QString id = reminder.id;
    // Done counts as an ergonomic break and pays its reward; Later snoozes the reminder for 15
    // minutes without praise.
    QList<DialogueAction> actions{
        payingDeclaredReward(
            {
                .title = L10n::reminderActionDone(language),
                .icon = QStringLiteral("checkmark.circle.fill"),
                .style = DialogueActionStyle::primary,
                .rewardXP = 15,
                .rewardCoins = 8,
                .onExecute =
                    [dialogue, &localization] {
                        if (dialogue)
                            dialogue->showPraiseAndDismiss(L10n::reminderPraise(localization.currentLanguage()), true);
                        return DialogueResolution::dismiss();
                    },
            },
            [&summary, &pet](qint64 xp, qint64 coins) {
                summary.recordErgonomicBreak();
                pet.grantReward(xp, coins);
            }),
        {
            .title = L10n::reminderActionLater(language),
            .icon = kSnoozeIcon,
            .style = DialogueActionStyle::secondary,
            .onExecute =
                [dialogue, &calendar, id] {
                    calendar.snoozeReminder(id, reminderSnoozeMinutes);
                    if (dialogue)
                        dialogue->dismiss();
                    return DialogueResolution::dismiss();
                },
        },
    };
    // The reminder title goes into the body; the prompt times out after 25 s.
    m_dialogue.present(DialogueMessage(
        DialogueCategory::reminderTask, L10n::reminderTitle(language), QStringLiteral("checklist"),
        L10n::reminderBody(m_pet.species(), reminder.title, language), actions, reminderTimeoutSeconds));
}

void EventPrompts::triggerGitCheer(const std::optional<QString>& customMessage)
{
    const QString text = customMessage ? *customMessage : L10n::gitCheer(m_localization.currentLanguage());
    // The cheer animation, confetti and sparkles are played here. The false passed below keeps the
    // engine from adding its own celebration on top.
    m_movement.triggerAction(PetAction::cheer, kCheerSeconds);
    m_particles.emitConfetti(kCelebrationPoint);
    m_particles.emitSparkles(kCelebrationPoint);
    m_sound.playCheer();
    // Any prompt under the praise, calendar alert or not, goes with the dismissal 2.5 s later and
    // is not queued again.
    m_dialogue.showPraiseAndDismiss(text, false);
}
