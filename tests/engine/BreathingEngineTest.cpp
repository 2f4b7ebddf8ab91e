/*
 * Tests the breathing coach on virtual timers: every tickMs tick advances a phase, each phase ends
 * on its 81st tick, four phases make a cycle, and a default run of four cycles finishes by paying
 * the pet once. The fixture builds the summary before the engine, clears the sounds recorded so
 * far, and notes the pending timer count, so tests can show the coach leaves no timer of its own
 * behind.
 */
#include "engine/BreathingEngine.h"

#include "support/DailyScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

class BreathingEngineTest : public ::testing::Test
{
protected:
    BreathingEngineTest()
    {
        scene.makeSummary();
        coach = std::make_unique<BreathingEngine>(scene.timers, scene.sound, scene.pet, *scene.summary, scene.dialogue);
        // Sounds recorded before this point are discarded, so the counts below hold only the
        // exercise's own cues.
        scene.soundFX.reset();
        timersBefore = scene.timers.pendingCount();
    }
    // Ticks until the exercise is no longer active (at most `limit`), counting them.
    int ticksUntilDone(int limit = 10'000)
    {
        int ticks = 0;
        while (coach->isActive() && ticks < limit) {
            scene.timers.advanceMs(BreathingEngine::tickMs);
            ++ticks;
        }
        return ticks;
    }
    qsizetype count(SoundEffect effect) const { return std::ranges::count(scene.soundFX.playedEffects, effect); }

    DailyScene scene;
    std::unique_ptr<BreathingEngine> coach;
    qsizetype timersBefore = 0;
};

} // namespace

TEST_F(BreathingEngineTest, ADefaultExerciseRuns1296TicksWithFourCuesEachWayThenPays)
{
    scene.pet.setHappiness(40);
    scene.pet.setEnergy(95);
    const qint64 coins = scene.pet.coins();
    int finished = 0;
    coach->onSessionFinished = [&] { ++finished; };

    coach->start();
    EXPECT_EQ(coach->currentPhase(), BreathingPhase::inhale);
    // Four cycles of four 81-tick phases make 1296 ticks, with one breathe-in and one breathe-out
    // cue per cycle.
    EXPECT_EQ(ticksUntilDone(), 16 * 81);
    EXPECT_EQ(count(SoundEffect::breatheIn), 4);
    EXPECT_EQ(count(SoundEffect::breatheOut), 4);

    EXPECT_EQ(coach->currentPhase(), BreathingPhase::completed);
    EXPECT_EQ(coach->currentCycle(), 4);
    EXPECT_EQ(coach->secondsInPhase(), 0);
    EXPECT_EQ(coach->phaseProgress(), 0);
    EXPECT_EQ(coach->puppetScale(), 1.0);
    EXPECT_EQ(scene.pet.coins(), coins + 5);
    EXPECT_EQ(scene.pet.happiness(), 100);
    EXPECT_EQ(scene.pet.energy(), 100);
    EXPECT_EQ(scene.pet.dailyStats().ergonomicBreaksCount, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene.dialogue.feedbackPraiseMessage(),
              QStringLiteral("🧘 Respiration complete! Heart rate normalized & focus restored."));

    // A second click on Finish pays nothing more.
    coach->finishSession();
    EXPECT_EQ(scene.pet.coins(), coins + 5);
    EXPECT_EQ(scene.pet.dailyStats().ergonomicBreaksCount, 1);
    EXPECT_EQ(finished, 1);
    scene.timers.advanceMs(10'000);
    // Once the coach is finished, only the timers that existed before it are still pending.
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);
}

TEST_F(BreathingEngineTest, APhaseEndsOnItsEightyFirstTickAndTheScaleFollowsTheBreath)
{
    coach->start();
    // Forty ticks into the inhale the scale is 1.075, halfway from 1.0 to the held 1.15.
    scene.timers.advanceMs(40 * BreathingEngine::tickMs);
    EXPECT_DOUBLE_EQ(coach->puppetScale(), 1.075);
    scene.timers.advanceMs(40 * BreathingEngine::tickMs);
    // After 80 ticks progress is full but the phase has not yet changed; the 81st tick moves it
    // on.
    EXPECT_EQ(coach->currentPhase(), BreathingPhase::inhale);
    EXPECT_DOUBLE_EQ(coach->phaseProgress(), 1.0);
    scene.timers.advanceMs(BreathingEngine::tickMs);
    EXPECT_EQ(coach->currentPhase(), BreathingPhase::holdIn);
    EXPECT_EQ(coach->secondsInPhase(), 0);
    EXPECT_DOUBLE_EQ(coach->puppetScale(), 1.15);

    // The 81-tick hold plus 40 ticks into the exhale brings the scale back down to 1.075.
    scene.timers.advanceMs(81 * BreathingEngine::tickMs + 40 * BreathingEngine::tickMs);
    EXPECT_EQ(coach->currentPhase(), BreathingPhase::exhale);
    EXPECT_DOUBLE_EQ(coach->puppetScale(), 1.075);
}

TEST_F(BreathingEngineTest, CycleCountsBelowOneRunOneCycle)
{
    for (int cycles : {0, -3}) {
        SCOPED_TRACE(cycles);
        // Any count below one is raised to a single cycle, which lasts 4 × 81 ticks.
        coach->start(cycles);
        EXPECT_EQ(coach->totalCycles(), 1);
        EXPECT_EQ(ticksUntilDone(), 4 * 81);
        EXPECT_EQ(coach->currentPhase(), BreathingPhase::completed);
    }
}

TEST_F(BreathingEngineTest, StopOrRestartEarnsNothingAndLeavesNoTimer)
{
    const qint64 coins = scene.pet.coins();
    coach->start();
    // Two full cycles plus 100 ms put the coach into cycle 3.
    scene.timers.advanceMs(2 * 4 * 81 * BreathingEngine::tickMs + 100);
    EXPECT_EQ(coach->currentCycle(), 3);
    coach->start();
    EXPECT_EQ(coach->currentCycle(), 1);
    // A restart goes back to cycle 1 and leaves one timer, not two, so the old one was replaced.
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore + 1);

    scene.timers.advanceMs(2 * 4 * 81 * BreathingEngine::tickMs + 100);
    scene.soundFX.reset();
    coach->stop();
    // stop() keeps the cycle reached but sets the phase to idle and removes the timer, so the
    // later finishSession pays nothing and plays no sound.
    EXPECT_EQ(coach->currentCycle(), 3);
    EXPECT_EQ(coach->currentPhase(), BreathingPhase::idle);
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);
    coach->finishSession();
    scene.timers.advanceMs(120'000);
    EXPECT_EQ(scene.pet.coins(), coins);
    EXPECT_TRUE(scene.soundFX.playedEffects.empty());
}

TEST_F(BreathingEngineTest, ThePraiseFollowsThePetsLanguage)
{
    // The praise and phase titles take the pet's language.
    scene.pet.setLanguage(AppLanguage::id);
    coach->start();
    coach->finishSession();
    EXPECT_EQ(scene.dialogue.feedbackPraiseMessage(),
              QStringLiteral("🧘 Latihan pernapasan selesai! Detak jantung tenang & fokus pulih."));
    EXPECT_EQ(title(BreathingPhase::holdOut, AppLanguage::id), QStringLiteral("Rileks & Tahan"));
}

TEST_F(BreathingEngineTest, TheRewardStopsAtTheLargestBalance)
{
    // A reward of 5 on top of max − 1 stops at the largest qint64 instead of overflowing.
    scene.pet.setCoins(std::numeric_limits<qint64>::max() - 1);
    coach->start();
    ticksUntilDone();
    EXPECT_EQ(scene.pet.coins(), std::numeric_limits<qint64>::max());
}
