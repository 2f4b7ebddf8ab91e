/*
 * Drives the stretch coach over the daily scene with real virtual timers. The tests check its
 * four-pose routine, skipping, cancelling and restarting, and the phase titles and instructions.
 * While a session is active the coach keeps one timer pending, counts each pose down from 6 s and
 * sets head and arm targets for it. The routine plays four pops and then a cheer. Finishing the
 * last pose rewards once, through the wellness tracker and the pet's coins, and shows a cheer. The
 * fixture reads the three targets as one Pose so a whole pose compares in one check.
 */
#include "engine/StretchEngine.h"

#include "core/localization/LocalizationManager.h"
#include "engine/WellnessTracker.h"
#include "support/DailyScene.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Pose = std::array<double, 3>;

// The coach over the daily scene with a real tracker; the pet starts at 50 coins.
class StretchEngineTest : public ::testing::Test
{
protected:
    StretchEngineTest()
    {
        scene.makeSummary();
        wellness = std::make_unique<WellnessTracker>(scene.pet, *scene.summary, scene.sound, UserDefaults::settings(),
                                                     scene.clock);
        coach = std::make_unique<StretchEngine>(scene.timers, scene.sound, *wellness, scene.movement, scene.particles,
                                                scene.dialogue, LocalizationManager::shared());
        // Set to English after the coach is built; the praise text checked below is in English.
        LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
        // Clears sounds played during setup so each test compares only its own effects.
        scene.soundFX.reset();
    }
    Pose targets() const { return {coach->targetHeadTilt(), coach->targetArmLRot(), coach->targetArmRRot()}; }

    DailyScene scene;
    std::unique_ptr<WellnessTracker> wellness;
    std::unique_ptr<StretchEngine> coach;
};

} // namespace

TEST_F(StretchEngineTest, AFullRoutineHoldsEachPoseForSixSecondsThenRewardsOnce)
{
    // A session adds exactly one pending timer; finishing or cancelling removes it again.
    const qsizetype timersBefore = scene.timers.pendingCount();
    const qint64 coins = scene.pet.coins();
    coach->startSession();
    EXPECT_TRUE(coach->isActive());
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore + 1);

    // Head tilt, left arm and right arm targets for each pose; only the third pose moves the arms.
    const std::array<Pose, 4> expected{Pose{-16, 0, 0}, Pose{16, 0, 0}, Pose{-7, -24, -24}, Pose{5, 0, 0}};
    for (int move = 0; move < 4; ++move) {
        // Each pose shows 6 down to 1 before the next whole second moves on.
        for (int second = 6; second >= 1; --second) {
            SCOPED_TRACE(testing::Message() << "move " << move << " second " << second);
            EXPECT_EQ(coach->currentPhaseIndex(), move);
            EXPECT_EQ(coach->secondsRemainingInPhase(), second);
            EXPECT_EQ(targets(), expected[size_t(move)]);
            scene.timers.advanceMs(1000);
        }
    }
    EXPECT_FALSE(coach->isActive());
    EXPECT_EQ(targets(), (Pose{0, 0, 0}));
    EXPECT_EQ(coach->totalSecondsRemaining(), 1);
    EXPECT_EQ(wellness->stretchesCompleted(), 1);
    EXPECT_EQ(scene.pet.coins(), coins + 10);
    EXPECT_EQ(scene.soundFX.playedEffects,
              (std::vector<SoundEffect>{SoundEffect::pop, SoundEffect::pop, SoundEffect::pop, SoundEffect::pop,
                                        SoundEffect::cheer}));
    EXPECT_EQ(scene.movement.currentAction(), PetAction::cheer);
    EXPECT_EQ(scene.dialogue.feedbackPraiseMessage(),
              QStringLiteral("Neck & shoulder stretch completed! Your posture is refreshed! 🧘✨"));

    // Another minute brings no second reward, and the session timer is gone.
    scene.timers.advanceMs(60'000);
    EXPECT_EQ(wellness->stretchesCompleted(), 1);
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);
}

TEST_F(StretchEngineTest, SkipsMoveOnAtOnceAndADoubleSkipAtTheLastMovePaysOnce)
{
    coach->startSession();
    // Two seconds into the first pose, a skip moves to the second pose with its full 6 s and a
    // total of 22.
    scene.timers.advanceMs(2000);
    coach->advanceNextPhase();
    EXPECT_EQ(coach->currentPhaseIndex(), 1);
    EXPECT_EQ(coach->secondsRemainingInPhase(), 6);
    EXPECT_EQ(coach->totalSecondsRemaining(), 22);
    EXPECT_EQ(targets(), (Pose{16, 0, 0}));

    // Two more skips reach the last pose; the next completes the routine, and the one after finds
    // it inactive and pays nothing more.
    coach->advanceNextPhase();
    coach->advanceNextPhase();
    const qint64 coins = scene.pet.coins();
    coach->advanceNextPhase();
    coach->advanceNextPhase();
    EXPECT_FALSE(coach->isActive());
    EXPECT_EQ(wellness->stretchesCompleted(), 1);
    EXPECT_EQ(scene.pet.coins(), coins + 10);
}

TEST_F(StretchEngineTest, CancelOrRestartEarnsNothingAndLeavesNoTimer)
{
    const qsizetype timersBefore = scene.timers.pendingCount();
    coach->startSession();
    scene.timers.advanceMs(3000);
    std::vector<bool> activity;
    QObject::connect(coach.get(), &StretchEngine::isActiveChanged, [&](bool v) { activity.push_back(v); });
    // Restarting mid-session first ends the old session (false) and then starts again (true), back
    // to 6 s of 24 and still one timer.
    coach->startSession();
    EXPECT_EQ(activity, (std::vector<bool>{false, true}));
    EXPECT_EQ(coach->secondsRemainingInPhase(), 6);
    EXPECT_EQ(coach->totalSecondsRemaining(), 24);
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore + 1);

    // 7 s puts the restarted session in its second pose; cancelling keeps that index but clears
    // the targets and the timer.
    scene.timers.advanceMs(7000);
    coach->cancelSession();
    EXPECT_EQ(targets(), (Pose{0, 0, 0}));
    EXPECT_EQ(coach->currentPhaseIndex(), 1);
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);

    // A skip after a cancel neither moves the pose nor pops.
    scene.soundFX.reset();
    coach->advanceNextPhase();
    EXPECT_EQ(coach->currentPhaseIndex(), 1);
    EXPECT_EQ(targets(), (Pose{0, 0, 0}));
    EXPECT_TRUE(scene.soundFX.playedEffects.empty());
    scene.timers.advanceMs(60'000);
    EXPECT_EQ(wellness->stretchesCompleted(), 0);
}

TEST(StretchPhaseTest, RawValuesTitlesAndInstructions)
{
    // 3 maps to the last phase; values past it or below 0 give nullopt.
    EXPECT_EQ(stretchPhaseFromRawValue(3), StretchPhase::chinTuck);
    EXPECT_EQ(stretchPhaseFromRawValue(4), std::nullopt);
    EXPECT_EQ(stretchPhaseFromRawValue(-1), std::nullopt);
    EXPECT_EQ(title(StretchPhase::rollUp, AppLanguage::en), QStringLiteral("Roll Shoulders Back"));
    EXPECT_EQ(title(StretchPhase::chinTuck, AppLanguage::id), QStringLiteral("Tarik Dagu & Rileks"));
    // The pet's name is put into the instruction text in either language.
    EXPECT_EQ(instruction(StretchPhase::tiltLeft, QStringLiteral("Mochi"), AppLanguage::en),
              QStringLiteral("Follow Mochi: Tilt head gently to the LEFT... Breathe easy"));
    EXPECT_EQ(instruction(StretchPhase::tiltLeft, QStringLiteral("Mochi"), AppLanguage::id),
              QStringLiteral("Tiru Mochi: Miringkan leher perlahan ke KIRI... Tarik napas santai"));
}
