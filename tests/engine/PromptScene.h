#pragma once

#include "core/localization/LocalizationManager.h"
#include "engine/EventPrompts.h"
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

// The prompt builders over the daily scene, with a real tracker and stretch coach, a calendar monitor over
// an in-memory calendar (its alerts recorded, not shown) and recorded opened links, in English.
struct PromptScene
{
    PromptScene()
    {
        LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
        daily.makeSummary();
        alerts.listenTo(calendar);
        wellness = std::make_unique<WellnessTracker>(daily.pet, *daily.summary, daily.sound, UserDefaults::settings(),
                                                     daily.clock);
        stretch = std::make_unique<StretchEngine>(daily.timers, daily.sound, *wellness, daily.movement, daily.particles,
                                                  daily.dialogue, LocalizationManager::shared());
        prompts =
            std::make_unique<WellnessPrompts>(daily.dialogue, *wellness, daily.pet, daily.movement, daily.particles,
                                              daily.sound, *stretch, LocalizationManager::shared(), daily.timers);
        events =
            std::make_unique<EventPrompts>(daily.dialogue, *wellness, *daily.summary, daily.pet, daily.movement,
                                           daily.particles, daily.sound, calendar, urls, LocalizationManager::shared());
        daily.soundFX.reset();
    }
    ~PromptScene() { LocalizationManager::shared().setCurrentLanguage(AppLanguage::en); }

    const DialogueMessage& shown() const { return *daily.dialogue.activeDialogue(); }
    // Presses the button at `index` of the prompt showing.
    void press(int index)
    {
        ASSERT_TRUE(daily.dialogue.activeDialogue());
        ASSERT_LT(index, shown().actions().size());
        const DialogueAction action = shown().actions()[index];
        action.onExecute();
    }

    DailyScene daily;
    FakeCalendarProvider calendarProvider{true};
    CalendarManager calendar{calendarProvider, daily.clock, daily.timers, UserDefaults::settings()};
    RecordingCalendarAlerts alerts;
    FakeUrlOpener urls;
    std::unique_ptr<WellnessTracker> wellness;
    std::unique_ptr<StretchEngine> stretch;
    std::unique_ptr<WellnessPrompts> prompts;
    std::unique_ptr<EventPrompts> events;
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

inline QList<ActionShape> shapes(const DialogueMessage& message)
{
    QList<ActionShape> out;
    for (const DialogueAction& a : message.actions())
        out.append({a.icon, a.style, a.rewardXP, a.rewardCoins});
    return out;
}

inline void PrintTo(const ActionShape& a, std::ostream* os)
{
    *os << "{" << a.icon.toStdString() << " style " << int(a.style) << " " << a.rewardXP << "/" << a.rewardCoins << "}";
}
