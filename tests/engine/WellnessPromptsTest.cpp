/*
 * Tests the wellness prompts through a PromptScene whose timers move only when advanceMs is
 * called. A table of reminders checks that each trigger shows a message with the expected
 * category, badge, timeout and action shapes. The same tests check that an unforced trigger is
 * held back while a dialogue shows or during the cool-down, that a forced trigger replaces the
 * dialogue showing, and that the last action snoozes the category for 15 minutes. Single tests
 * press actions and check pet rewards, counters, countdown labels, the stretch, sounds and the
 * hydration toast's timing.
 */
#include "engine/PromptScene.h"

#include "core/localization/L10n.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using P = DialogueActionStyle;
// Icon of the last action in every row; the table test presses that last action as the snooze.
const QString kSnooze = QStringLiteral("clock.arrow.circlepath");

// One row per reminder: the trigger takes the prompts and the forced flag, and the other fields
// are what the shown message must carry.
struct PromptCase
{
    const char* name;
    std::function<void(WellnessPrompts&, bool)> trigger;
    DialogueCategory category;
    QString badgeIcon;
    // std::nullopt means the message has no timeout; the standUp and eyeRest rows expect none.
    std::optional<double> timeout;
    // Compared in order with shapes(m); the last entry is the one pressed as the snooze, so a new
    // action must go before it.
    QList<ActionShape> actions;
};

// Each row gets a fresh PromptScene, so cool-downs, snoozes and counters do not carry from one row
// to the next.
class WellnessPromptTable : public ::testing::TestWithParam<PromptCase>
{
protected:
    PromptScene scene;
};

// In the petHungry row the badge icon differs from its primary action's icon, and its category is
// the shared petNeed.
const PromptCase kCases[] = {
    {"standUp",
     &WellnessPrompts::triggerStandUpReminder,
     DialogueCategory::standUp,
     "figure.stand",
     std::nullopt,
     {{"figure.stand", P::primary, 10, 5}, {"timer", P::timer, 0, 0}, {kSnooze, P::secondary, 0, 0}}},
    {"eyeRest",
     &WellnessPrompts::triggerEyeRestReminder,
     DialogueCategory::eyeRest,
     "eye.fill",
     std::nullopt,
     {{"eye.fill", P::primary, 5, 3}, {kSnooze, P::secondary, 0, 0}}},
    {"posture",
     &WellnessPrompts::triggerPostureReminder,
     DialogueCategory::posture,
     "figure.walk",
     20.0,
     {{"figure.walk", P::primary, 15, 10}, {kSnooze, P::secondary, 0, 0}}},
    {"wristRelief",
     &WellnessPrompts::triggerWristReliefReminder,
     DialogueCategory::wristRelief,
     "hand.raised.fill",
     20.0,
     {{"hand.raised.fill", P::primary, 10, 5}, {kSnooze, P::secondary, 0, 0}}},
    {"hydration",
     &WellnessPrompts::triggerHydrationReminder,
     DialogueCategory::hydration,
     "drop.fill",
     25.0,
     {{"drop.fill", P::primary, 5, 3}, {kSnooze, P::secondary, 0, 0}}},
    {"petHungry",
     &WellnessPrompts::triggerPetHungry,
     DialogueCategory::petNeed,
     "heart.fill",
     25.0,
     {{"fork.knife", P::primary, 10, 0}, {kSnooze, P::secondary, 0, 0}}},
};

} // namespace

TEST_P(WellnessPromptTable, BuildsItsActionsAndObeysTheGateUnlessForced)
{
    const PromptCase& c = GetParam();
    // On a fresh scene the gate must let an unforced trigger through.
    c.trigger(*scene.prompts, false);
    ASSERT_TRUE(scene.daily.dialogue.activeDialogue());
    const DialogueMessage& m = scene.shown();
    EXPECT_EQ(m.category(), c.category);
    EXPECT_EQ(m.badgeIcon(), c.badgeIcon);
    EXPECT_EQ(m.timeoutSeconds(), c.timeout);
    EXPECT_EQ(shapes(m), c.actions);
    // Kept so that a replacement can be told from the first message.
    const QString firstId = m.id();

    // While it shows, and then within the cool-down, nothing new shows; forced, the prompt replaces the
    // one showing.
    scene.daily.soundFX.reset();
    c.trigger(*scene.prompts, false);
    EXPECT_EQ(scene.shown().id(), firstId);
    scene.daily.dialogue.dismiss();
    // After dismissing, the cool-down still blocks an unforced trigger, and since the sound
    // effects were just reset, a blocked trigger must play nothing.
    c.trigger(*scene.prompts, false);
    EXPECT_FALSE(scene.daily.dialogue.activeDialogue());
    EXPECT_TRUE(scene.daily.soundFX.playedEffects.empty());
    c.trigger(*scene.prompts, false);
    // An unrelated dialogue is put up so that the forced trigger has something to replace.
    scene.daily.dialogue.present(DialogueMessage(DialogueCategory::dailyRitual, {}, std::nullopt, {}, {}, {}));
    c.trigger(*scene.prompts, true);
    ASSERT_TRUE(scene.daily.dialogue.activeDialogue());
    EXPECT_NE(scene.shown().id(), firstId);

    // The snooze holds the category back for 15 minutes.
    scene.press(int(c.actions.size()) - 1);
    EXPECT_FALSE(scene.daily.dialogue.activeDialogue());
    // Zeroing the general cool-down leaves only the snooze to block, so the 15-minute checks
    // measure the snooze alone.
    scene.daily.dialogue.setMinCooldownInterval(0);
    // At 14 minutes the category is still held back; one more minute, exactly 15, frees it.
    scene.daily.timers.advanceMs(14 * 60'000);
    EXPECT_FALSE(scene.daily.dialogue.canShowAutoTrigger(c.category));
    scene.daily.timers.advanceMs(60'000);
    EXPECT_TRUE(scene.daily.dialogue.canShowAutoTrigger(c.category));
}

INSTANTIATE_TEST_SUITE_P(Prompts, WellnessPromptTable, ::testing::ValuesIn(kCases), caseName);

// Fixture for the single tests; pet is a reference into the scene's state.
class WellnessPromptsTest : public ::testing::Test
{
protected:
    PromptScene scene;
    PetState& pet = scene.daily.pet;
};

TEST_F(WellnessPromptsTest, TheTitlesCarryTodaysCounters)
{
    // Zero experience and zero coins, so that only the counters change.
    scene.wellness->recordStand(0, 0);
    scene.wellness->recordHydration(0, 0);
    scene.wellness->recordHydration(0, 0);
    scene.prompts->triggerStandUpReminder(true);
    // The titles read today's counters against the target of 8: 1 stand, then 2 glasses.
    EXPECT_EQ(scene.shown().badgeText(), L10n::standUpTitle(1, 8, AppLanguage::en));
    scene.prompts->triggerHydrationReminder(true);
    EXPECT_EQ(scene.shown().badgeText(), L10n::hydrationTitle(2, 8, AppLanguage::en));
}

TEST_F(WellnessPromptsTest, TheStandUpTimerPaysAtThePressAndKeepsItWhenTheCountdownIsCancelled)
{
    const qint64 coins = pet.coins();
    const double xp = pet.experience();
    scene.prompts->triggerStandUpReminder(true);
    // Index 1 is the timer action of the standUp row: it pays 8 coins and 15 experience at the
    // press and counts one stand hour.
    scene.press(1);
    EXPECT_EQ(pet.coins(), coins + 8);
    EXPECT_EQ(pet.experience(), xp + 15);
    EXPECT_EQ(scene.wellness->standHoursCount(), 1);
    EXPECT_EQ(scene.daily.dialogue.activeTimerTotalSeconds(), 60);
    EXPECT_EQ(scene.daily.dialogue.activeTimerLabel(), L10n::standUpActionTimer(AppLanguage::en));

    // Dismissing cancels the 60-second countdown; two minutes later the coins are unchanged and no
    // praise shows, so the whole reward came at the press.
    scene.daily.dialogue.dismiss();
    scene.daily.timers.advanceMs(120'000);
    EXPECT_EQ(pet.coins(), coins + 8);
    EXPECT_FALSE(scene.daily.dialogue.feedbackPraiseMessage());
}

TEST_F(WellnessPromptsTest, TheEyeRestCountdownLabelIsTheSameInBothLanguages)
{
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    scene.prompts->triggerEyeRestReminder(true);
    scene.press(0);
    // The label is one fixed text, so it is expected even with Indonesian selected.
    EXPECT_EQ(scene.daily.dialogue.activeTimerLabel(), QStringLiteral("20s Eye Rest (20-20-20)"));
    EXPECT_EQ(scene.daily.dialogue.activeTimerTotalSeconds(), 20);
    EXPECT_EQ(scene.wellness->eyeRestsCompleted(), 1);
}

TEST_F(WellnessPromptsTest, ThePostureButtonStartsTheStretchAndPaysNothingAtThePress)
{
    // The title promises a 24-second stretch, although the posture row's timeout is 20.
    for (const auto& [language, label] : {std::pair{AppLanguage::en, "🧘 Follow Stretch (24s)"},
                                          std::pair{AppLanguage::id, "🧘 Ikuti Peregangan (24s)"}}) {
        LocalizationManager::shared().setCurrentLanguage(language);
        scene.prompts->triggerPostureReminder(true);
        EXPECT_EQ(scene.shown().actions()[0].title, QString::fromUtf8(label));
    }
    const qint64 coins = pet.coins();
    scene.press(0);
    EXPECT_TRUE(scene.stretch->isActive());
    EXPECT_EQ(pet.coins(), coins);
    // At 20 s the prompt's timeout closes the dialogue, while the 24-second stretch still runs.
    scene.daily.timers.advanceMs(20'000);
    EXPECT_FALSE(scene.daily.dialogue.activeDialogue());
    EXPECT_TRUE(scene.stretch->isActive());
}

TEST_F(WellnessPromptsTest, TheHungryPetIsFedFreeBelowTenCoinsAndForTenOtherwise)
{
    struct Case
    {
        qint64 coins;
        qint64 coinsAfter;
        double hungerRise;
    };
    // Below 10 coins the pet is fed for free and hunger rises by 15; with 10 or more, 10 coins are
    // paid and hunger rises by 30. For example, 25 coins leave 15.
    for (const Case c : {Case{9, 9, 15}, Case{10, 0, 30}, Case{25, 15, 30}}) {
        SCOPED_TRACE(c.coins);
        pet.setCoins(c.coins);
        // Reset on each round, so that every rise is measured from 20.
        pet.setHunger(20);
        scene.prompts->triggerPetHungry(true);
        scene.press(0);
        EXPECT_EQ(pet.coins(), c.coinsAfter);
        EXPECT_DOUBLE_EQ(pet.hunger(), 20 + c.hungerRise);
        EXPECT_EQ(scene.daily.dialogue.feedbackPraiseMessage(), L10n::petHungryPraise(AppLanguage::en));
    }
}

TEST_F(WellnessPromptsTest, TheToastRaisesTheCupForThreeAndAHalfSecondsAndThePraiseForTwoAndAHalf)
{
    // Taken before the toast, so the final check shows that every timer the toast scheduled has
    // fired.
    const qsizetype timersBefore = scene.daily.timers.pendingCount();
    scene.prompts->triggerHydrationReminder(true);
    // Reset after the trigger, so only the press's sounds count: the dialogue sound, then the pop.
    scene.daily.soundFX.reset();
    scene.press(0);
    EXPECT_EQ(scene.daily.soundFX.playedEffects, (std::vector<SoundEffect>{SoundEffect::dialogue, SoundEffect::pop}));
    EXPECT_TRUE(scene.daily.movement.isToastingHydration());
    EXPECT_EQ(scene.daily.movement.currentAction(), PetAction::cheer);
    EXPECT_EQ(scene.wellness->hydrationGlasses(), 1);
    EXPECT_EQ(scene.daily.dialogue.feedbackPraiseMessage(),
              QStringLiteral("Clink! Cheers! Staying hydrated keeps your focus sharp! 💧✨"));

    // At 2.5 s the praise and the dialogue are gone, but the cup is still raised; at 3.5 s it is
    // lowered.
    scene.daily.timers.advanceMs(2500);
    EXPECT_FALSE(scene.daily.dialogue.feedbackPraiseMessage());
    EXPECT_FALSE(scene.daily.dialogue.activeDialogue());
    EXPECT_TRUE(scene.daily.movement.isToastingHydration());
    scene.daily.timers.advanceMs(1000);
    EXPECT_FALSE(scene.daily.movement.isToastingHydration());
    EXPECT_EQ(scene.daily.timers.pendingCount(), timersBefore);
}

TEST_F(WellnessPromptsTest, OnlyTheLatestToastLowersTheCup)
{
    // Second toast 2 s later: at 4 s the first toast's lowering must not act, and the cup stays up
    // until 5.5 s. Each toast also counts one glass.
    scene.prompts->triggerHydrationToast();
    scene.daily.timers.advanceMs(2000);
    scene.prompts->triggerHydrationToast();
    scene.daily.timers.advanceMs(2000); // the first toast's 3.5 s have passed
    EXPECT_TRUE(scene.daily.movement.isToastingHydration());
    scene.daily.timers.advanceMs(1500);
    EXPECT_FALSE(scene.daily.movement.isToastingHydration());
    EXPECT_EQ(scene.wellness->hydrationGlasses(), 2);
}
