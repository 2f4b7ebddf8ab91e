/*
 * Tests DialogueEngine on a DailyScene whose fake timers drive the clock. The gate for
 * auto-triggered prompts refuses while a prompt shows, for 1200 s after the last presentation and
 * while a category's snooze runs. Prompts end at their own time-out, and praise lines clear
 * together with the prompt they answer 2.5 s later. An inline countdown publishes each whole
 * second left and then celebrates. The fixture turns the engine's three change signals into
 * strings, in order, so tests can check exactly what was published.
 */
#include "engine/DialogueEngine.h"

#include "support/DailyScene.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a bare prompt in which only the category, the time-out and the id vary, with "p" as the
// default id. It has a placeholder badge and text and no actions.
DialogueMessage prompt(DialogueCategory category, std::optional<double> timeoutSeconds = std::nullopt,
                       const QString& id = QStringLiteral("p"))
{
    return DialogueMessage(id, category, QStringLiteral("BADGE"), std::nullopt, QStringLiteral("text"), {},
                           timeoutSeconds);
}

// An engine over the scene, with what it publishes recorded in order.
class DialogueEngineTest : public ::testing::Test
{
protected:
    // Each lambda captures `this` to append to `events`. The formats are "dialogue <id|none>",
    // "remaining <n|none>" and "praise <text|none>".
    DialogueEngineTest()
    {
        QObject::connect(&engine, &DialogueEngine::activeDialogueChanged, [this](const auto& d) {
            events.push_back("dialogue " + (d ? d->id().toStdString() : std::string("none")));
        });
        QObject::connect(&engine, &DialogueEngine::activeTimerSecondsRemainingChanged, [this](auto r) {
            events.push_back("remaining " + (r ? std::to_string(*r) : std::string("none")));
        });
        QObject::connect(&engine, &DialogueEngine::feedbackPraiseMessageChanged, [this](const auto& p) {
            events.push_back("praise " + (p ? p->toStdString() : std::string("none")));
        });
    }

    // Keeps only numeric "remaining" events and parses what follows the 10-character prefix. For
    // example, "remaining 60" gives 60, and "remaining none" is skipped.
    std::vector<qint64> remainingPublished() const
    {
        std::vector<qint64> values;
        for (const std::string& e : events)
            if (e.starts_with("remaining ") && e != "remaining none")
                values.push_back(std::stoll(e.substr(10)));
        return values;
    }

    DailyScene scene;
    // Declared after `scene`, so the reference binds to an already constructed engine.
    DialogueEngine& engine = scene.dialogue;
    FakeTimers& timers = scene.timers;
    std::vector<std::string> events;
};

} // namespace

// Seconds after a present-and-dismiss, and whether the gate should pass then.
struct CooldownCase
{
    const char* name;
    double secondsAfterPresent;
    bool passes;
};

namespace {

class DialogueGateTest : public DialogueEngineTest, public ::testing::WithParamInterface<CooldownCase>
{
};

} // namespace

// With nothing ever presented the gate passes. A prompt without time-out is still up after 5000 s
// and blocks the gate. After a dismiss, the 5000 s already passed exceed the cool-down, so the
// praise line alone does not block.
TEST_F(DialogueEngineTest, TheGateRefusesWhileAPromptShowsAndPassesWhenNothingWasEverShown)
{
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::posture));
    engine.present(prompt(DialogueCategory::calendarEvent));
    timers.advance(5000);
    EXPECT_FALSE(engine.canShowAutoTrigger(DialogueCategory::posture));
    // A praise line of its own (no prompt) leaves the gate to the cool-down alone.
    engine.dismiss();
    engine.showPraise(QStringLiteral("Nice"));
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::posture));
}

// The cool-down counts from the present, not from the dismiss, which follows at the same instant
// here.
TEST_P(DialogueGateTest, TheCooldownCountsFromTheLastPresentation)
{
    engine.present(prompt(DialogueCategory::standUp));
    engine.dismiss();
    timers.advance(GetParam().secondsAfterPresent);
    EXPECT_EQ(engine.canShowAutoTrigger(DialogueCategory::eyeRest), GetParam().passes);
}

// The boundary is inclusive: 1199.999 s still refuses, and exactly 1200 s passes.
INSTANTIATE_TEST_SUITE_P(Boundaries, DialogueGateTest,
                         ::testing::Values(CooldownCase{"JustShown", 0, false}, CooldownCase{"At1199s", 1199, false},
                                           CooldownCase{"At1199_999s", 1199.999, false},
                                           CooldownCase{"At1200s", 1200, true}, CooldownCase{"Later", 5000, true}),
                         caseName);

// The second presentation at 1000 s moves the start of the cool-down. 1199 s after it the gate
// refuses, and 1200 s after it the gate passes, which is 2200 s after the first.
TEST_F(DialogueEngineTest, EveryPresentRestartsTheCooldownForcedOrNot)
{
    engine.present(prompt(DialogueCategory::standUp));
    engine.dismiss();
    timers.advance(1000);
    engine.present(prompt(DialogueCategory::calendarEvent));
    engine.dismiss();
    timers.advance(1199);
    EXPECT_FALSE(engine.canShowAutoTrigger(DialogueCategory::eyeRest));
    timers.advance(1);
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::eyeRest));
}

// Fifteen minutes is 900 s. At 899.999 s only posture is held back, and at 900 s it passes again.
TEST_F(DialogueEngineTest, ASnoozeHoldsBackOnlyItsCategoryUntilExactlyFifteenMinutesLater)
{
    engine.snooze(DialogueCategory::posture, 15);
    timers.advance(15 * 60 - 0.001);
    EXPECT_FALSE(engine.canShowAutoTrigger(DialogueCategory::posture));
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::eyeRest));
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::hydration));
    timers.advance(0.001);
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::posture));

    // A later snooze replaces the date; presenting the category anyway is never held back.
    engine.snooze(DialogueCategory::posture, 5);
    // present() does not consult the gate, so the snoozed category still shows.
    engine.present(prompt(DialogueCategory::posture));
    ASSERT_TRUE(engine.activeDialogue());
    engine.dismiss();
    timers.advance(5 * 60 - 1);
    // Clears the 1200 s cool-down that the presentation just started, so that only the 5-minute
    // snooze decides: it refuses at 299 s and passes at 300 s.
    engine.setMinCooldownInterval(0);
    EXPECT_FALSE(engine.canShowAutoTrigger(DialogueCategory::posture));
    timers.advance(1);
    EXPECT_TRUE(engine.canShowAutoTrigger(DialogueCategory::posture));
}

// The 20 s time-out of the replaced prompt would have fired 15 s into "open". After 600 s "open"
// is still showing, so replacing a prompt cancels its time-out, and each presentation plays its
// own dialogue sound.
TEST_F(DialogueEngineTest, APromptWithoutTimeOutOutlivesTheTimeOutOfThePromptItReplaced)
{
    engine.present(prompt(DialogueCategory::eyeRest, 20, QStringLiteral("timed")));
    timers.advance(5);
    engine.present(prompt(DialogueCategory::calendarEvent, std::nullopt, QStringLiteral("open")));
    timers.advance(600);
    ASSERT_TRUE(engine.activeDialogue());
    EXPECT_EQ(engine.activeDialogue()->id(), QStringLiteral("open"));
    EXPECT_EQ(scene.soundFX.playedEffects, (std::vector{SoundEffect::dialogue, SoundEffect::dialogue}));
}

// "b" would have ended 20 s after it was shown, which is 10 s into "c". "c" still lasts its full
// 30 s, and afterwards no timer remains pending.
TEST_F(DialogueEngineTest, ATimeOutEndsItsOwnPromptAndARestartedOneCountsAfresh)
{
    engine.present(prompt(DialogueCategory::eyeRest, 20, QStringLiteral("a")));
    timers.advance(19.999);
    EXPECT_TRUE(engine.activeDialogue());
    timers.advance(0.001);
    EXPECT_FALSE(engine.activeDialogue());

    engine.present(prompt(DialogueCategory::eyeRest, 20, QStringLiteral("b")));
    timers.advance(10);
    engine.present(prompt(DialogueCategory::posture, 30, QStringLiteral("c")));
    timers.advance(29.999);
    EXPECT_EQ(engine.activeDialogue()->id(), QStringLiteral("c"));
    timers.advance(0.001);
    EXPECT_FALSE(engine.activeDialogue());
    EXPECT_EQ(timers.pendingCount(), 0);
}

TEST_F(DialogueEngineTest, APraiseRemovesThePromptItAnswersTwoAndAHalfSecondsLaterAndPresentCancelsThat)
{
    engine.present(prompt(DialogueCategory::standUp, 20, QStringLiteral("a")));
    timers.advance(3);
    engine.showPraiseAndDismiss(QStringLiteral("Good"), false);
    EXPECT_EQ(engine.activeDialogue()->id(), QStringLiteral("a"));
    timers.advance(2.499);
    EXPECT_EQ(engine.feedbackPraiseMessage(), QStringLiteral("Good"));
    timers.advance(0.001);
    EXPECT_FALSE(engine.activeDialogue());
    EXPECT_FALSE(engine.feedbackPraiseMessage());
    // Without celebration: no cheer, no coin, no particles.
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::dialogue});
    EXPECT_TRUE(scene.particles.particles().isEmpty());

    engine.showPraise(QStringLiteral("Again"));
    timers.advance(1);
    // Presenting cancels the praise line and its pending removal, so "b", which has no time-out,
    // is still up 60 s later.
    engine.present(prompt(DialogueCategory::calendarEvent, std::nullopt, QStringLiteral("b")));
    EXPECT_FALSE(engine.feedbackPraiseMessage());
    timers.advance(60);
    EXPECT_EQ(engine.activeDialogue()->id(), QStringLiteral("b"));
}

// The countdown replaces the prompt's 20 s time-out. It publishes 60 down to 1, each once, and at
// exactly 60 s it praises, clears the timer fields, keeps the prompt and celebrates. The praise
// and the prompt then go together 2.5 s later, which leaves no timer pending and "praise none" as
// the last event.
TEST_F(DialogueEngineTest, ASixtySecondCountdownPublishesSixtyToOneThenPraisesAndIsGoneTwoAndAHalfSecondsLater)
{
    engine.present(prompt(DialogueCategory::eyeRest, 20, QStringLiteral("eyes")));
    engine.startInlineTimer(60, QStringLiteral("Look away"), QStringLiteral("Eyes refreshed"));
    EXPECT_EQ(engine.activeTimerTotalSeconds(), 60);
    EXPECT_EQ(engine.activeTimerLabel(), QStringLiteral("Look away"));

    timers.advance(59.999);
    EXPECT_EQ(engine.activeTimerSecondsRemaining(), 1);
    EXPECT_FALSE(engine.feedbackPraiseMessage());
    // The prompt's 20 s time-out no longer applies.
    EXPECT_EQ(engine.activeDialogue()->id(), QStringLiteral("eyes"));

    timers.advance(0.001);
    EXPECT_EQ(engine.feedbackPraiseMessage(), QStringLiteral("Eyes refreshed"));
    EXPECT_FALSE(engine.activeTimerSecondsRemaining());
    EXPECT_FALSE(engine.activeTimerTotalSeconds());
    EXPECT_FALSE(engine.activeTimerLabel());
    EXPECT_EQ(engine.activeDialogue()->id(), QStringLiteral("eyes"));
    // The celebration: a cheer, sparkles and hearts, the coin sound.
    EXPECT_EQ(scene.movement.currentAction(), PetAction::cheer);
    EXPECT_DOUBLE_EQ(scene.movement.aiDecisionCountdown(), 2.5);
    EXPECT_EQ(scene.particlesShowing(QStringLiteral("✨")), 5);
    EXPECT_EQ(scene.particlesShowing(QStringLiteral("❤️")), 4);
    EXPECT_EQ(scene.soundFX.playedEffects, (std::vector{SoundEffect::dialogue, SoundEffect::coin}));

    timers.advance(2.499);
    EXPECT_TRUE(engine.feedbackPraiseMessage());
    timers.advance(0.001);
    EXPECT_FALSE(engine.feedbackPraiseMessage());
    EXPECT_FALSE(engine.activeDialogue());

    timers.advance(120);
    std::vector<qint64> expected;
    for (qint64 n = 60; n >= 1; --n)
        expected.push_back(n);
    EXPECT_EQ(remainingPublished(), expected);
    EXPECT_EQ(events.back(), "praise none");
    EXPECT_EQ(timers.pendingCount(), 0);
}

// No prompt is shown here. A countdown of n ≥ 1 publishes n down to 1 and ends at n s. A countdown
// of 0 or less publishes its own value once and ends after 1 s.
TEST_F(DialogueEngineTest, ShortCountdownsEndOnTheirLastTickAndOneOrLessOnTheFirst)
{
    for (const qint64 seconds : {2, 1, 0, -3}) {
        events.clear();
        engine.startInlineTimer(seconds, QStringLiteral("t"), QStringLiteral("done"));
        // For example, −3 gives max(−3, 1) = 1 s, and 2 gives 2 s.
        const double endsAt = double(std::max<qint64>(seconds, 1));
        timers.advance(endsAt - 0.001);
        EXPECT_FALSE(engine.feedbackPraiseMessage()) << seconds;
        timers.advance(0.001);
        EXPECT_EQ(engine.feedbackPraiseMessage(), QStringLiteral("done")) << seconds;
        std::vector<qint64> expected;
        for (qint64 n = seconds; n >= 1; --n)
            expected.push_back(n);
        if (seconds < 1)
            expected = {seconds};
        EXPECT_EQ(remainingPublished(), expected) << seconds;
        // Lets the 2.5 s praise clear before the next countdown starts.
        timers.advance(10);
    }
}

// A dismiss at 30 s clears the countdown fields and the prompt. Nothing is published afterwards,
// no coin sound plays and no timer stays pending.
TEST_F(DialogueEngineTest, DismissingMidCountdownStopsItWithoutPraise)
{
    engine.present(prompt(DialogueCategory::eyeRest, 20));
    engine.startInlineTimer(60, QStringLiteral("Look away"), QStringLiteral("Eyes refreshed"));
    timers.advance(30);
    engine.dismiss();
    EXPECT_FALSE(engine.activeTimerSecondsRemaining());
    EXPECT_FALSE(engine.activeTimerTotalSeconds());
    EXPECT_FALSE(engine.activeTimerLabel());
    EXPECT_FALSE(engine.activeDialogue());
    const size_t published = events.size();

    timers.advance(300);
    EXPECT_EQ(events.size(), published);
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::dialogue});
    EXPECT_EQ(timers.pendingCount(), 0);
}

// With no prompt there is no "dialogue" event: the countdown state is reset and the praise
// published, in that order. 2.5 s later both the praise and the (absent) prompt are cleared.
TEST_F(DialogueEngineTest, APraiseWithoutPromptPublishesOnlyThePraiseAndClearsEverythingLater)
{
    engine.showPraise(QStringLiteral("Breathe out"));
    EXPECT_EQ(events, (std::vector<std::string>{"remaining none", "praise Breathe out"}));
    timers.advance(2.5);
    EXPECT_FALSE(engine.feedbackPraiseMessage());
    EXPECT_FALSE(engine.activeDialogue());
}
