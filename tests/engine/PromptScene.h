/*
 * Adds the wellness and event prompt builders to the daily scene, plus helpers that read the
 * prompts they show. PromptScene builds the tracker, stretch coach, wellness prompts and event
 * prompts in its constructor body, after makeSummary has created the summary they take. All of
 * them share the scene's dialogue, movement, sound, particles and timers. ShownPrompts turns each
 * new prompt into a line of text. shapes and PrintTo let tests compare buttons without their
 * handlers.
 */
#pragma once

#include "core/localization/LocalizationManager.h"
#include "engine/EventPrompts.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/StretchEngine.h"
#include "engine/WellnessPrompts.h"
#include "engine/WellnessTracker.h"
#include "services/CalendarManager.h"
#include "support/DailyScene.h"
#include "support/FakeCalendarProvider.h"
#include "support/FakeUrlOpener.h"
#include "support/RecordingCalendarAlerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The prompt builders over the daily scene, with a real tracker and stretch coach, a calendar monitor over
// an in-memory calendar (its alerts recorded, and shown once showCalendarAlerts() wires them) and recorded
// opened links, in English.
struct PromptScene
{
    PromptScene()
    {
        // Set before the prompts are built and set back on destruction, because the localization
        // manager is shared across tests.
        LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
        // The summary must exist before the tracker and event prompts are given it by reference.
        daily.makeSummary();
        alerts.listenTo(calendar);
        wellness = std::make_unique<WellnessTracker>(daily.pet, *daily.summary, daily.sound, UserDefaults::settings(),
                                                     daily.clock);
        stretch = std::make_unique<StretchEngine>(daily.timers, daily.sound, *wellness, daily.movement, daily.particles,
                                                  daily.dialogue, LocalizationManager::shared());
        prompts =
            std::make_unique<WellnessPrompts>(daily.dialogue, *wellness, daily.pet, daily.movement, daily.particles,
                                              daily.sound, *stretch, LocalizationManager::shared(), daily.timers);
        events = std::make_unique<EventPrompts>(daily.dialogue, *wellness, *daily.summary, daily.pet, daily.movement,
                                                daily.particles, daily.sound, calendar, meetingLinks,
                                                LocalizationManager::shared(), daily.clock, daily.timers);
        // Clears sounds played during construction so tests count only their own.
        daily.soundFX.reset();
    }
    ~PromptScene() { LocalizationManager::shared().setCurrentLanguage(AppLanguage::en); }

    // The calendar monitor's alerts shown as the app shows them.
    void showCalendarAlerts()
    {
        QObject::connect(&calendar, &CalendarManager::alertDue, events.get(),
                         &EventPrompts::triggerCalendarEventReminder);
        QObject::connect(&calendar, &CalendarManager::reminderDue, events.get(), &EventPrompts::triggerReminderAlert);
    }

    // Dereferences without a check, so a prompt must be showing.
    const DialogueMessage& shown() const { return *daily.dialogue.activeDialogue(); }
    // Presses the button at `index` of the prompt showing.
    void press(int index)
    {
        ASSERT_TRUE(daily.dialogue.activeDialogue());
        ASSERT_LT(index, shown().actions().size());
        // Taken by value before it runs, so the handler does not run out of the shown message that
        // the press may replace.
        const DialogueAction action = shown().actions()[index];
        action.onExecute();
    }

    DailyScene daily;
    FakeCalendarProvider calendarProvider{true};
    // Declared after daily and the provider because it is built from both in member order.
    CalendarManager calendar{calendarProvider, daily.clock, daily.timers, UserDefaults::settings()};
    RecordingCalendarAlerts alerts;
    FakeUrlOpener urls;
    MeetingLinkOpener meetingLinks{urls};
    std::unique_ptr<WellnessTracker> wellness;
    std::unique_ptr<StretchEngine> stretch;
    std::unique_ptr<WellnessPrompts> prompts;
    std::unique_ptr<EventPrompts> events;
};

// Every prompt the bubble takes up, in order, as its badge and the one of `items` its text names.
class ShownPrompts
{
public:
    // m_context is the receiver, so the connection ends when this object is destroyed and the
    // lambda never runs on a dead this.
    ShownPrompts(DialogueEngine& dialogue, QStringList items)
    {
        QObject::connect(&dialogue, &DialogueEngine::activeDialogueChanged, &m_context,
                         [this, items](const std::optional<DialogueMessage>& m) {
                             // Skips cleared bubbles and repeated signals for the prompt already
                             // recorded.
                             if (!m || m->id() == m_lastId)
                                 return;
                             m_lastId = m->id();
                             QString named = QStringLiteral("?");
                             // When several items appear in the text, the last one in `items`
                             // wins; if none appears, "?" is kept.
                             for (const QString& item : items)
                                 if (m->text().contains(item))
                                     named = item;
                             shown.push_back((m->badgeText() + u' ' + named).toStdString());
                         });
    }

    std::vector<std::string> shown;

private:
    QObject m_context;
    QString m_lastId;
};

// What a button shows, without its handler.
struct ActionShape
{
    QString icon;
    DialogueActionStyle style;
    qint64 rewardXP;
    qint64 rewardCoins;
    bool operator==(const ActionShape&) const = default;
};

// Copies icon, style and rewards of each button, leaving out the handler, so button lists compare
// with ==.
inline QList<ActionShape> shapes(const DialogueMessage& message)
{
    QList<ActionShape> out;
    for (const DialogueAction& a : message.actions())
        out.append({a.icon, a.style, a.rewardXP, a.rewardCoins});
    return out;
}

// Lets gtest print an ActionShape in failure messages; it is found by argument lookup.
inline void PrintTo(const ActionShape& a, std::ostream* os)
{
    *os << "{" << a.icon.toStdString() << " style " << int(a.style) << " " << a.rewardXP << "/" << a.rewardCoins << "}";
}
