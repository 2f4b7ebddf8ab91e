/*
 * Drives the catch game's view model through virtual time and checks start, scoring, losses,
 * stopping and teardown. Scripted random draws decide every spawn. Each test owns a fake clock,
 * timers and random source, and the model takes its timer and draws from them, so advancing the
 * timers by whole tick periods stands for frames of play. Snacks appear only when a test scripts
 * the three spawn draws before a tick. From the numbers here, a snack falls 3.5 per tick from its
 * spawn tick and can be caught within 28 of the basket centre on ticks 61 to 69. It is lost on
 * tick 70.
 */
#include "engine/MiniGameViewModel.h"

#include "support/FakeClock.h"
#include "support/FakeTimers.h"
#include "support/NamedCases.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Script values that make the next tick spawn snack kind `kind` at `x` (the random source's three draws).
void scriptSpawn(ScriptedRandom& random, int kind, double x)
{
    random.push(0.0);
    // The middle of the kind's quarter of the unit range, for example 0.625 for kind 2, so the
    // draw stays inside that quarter.
    random.push((kind + 0.5) / 4.0);
    // Spawn positions span 25 to 270, so x maps linearly onto the draw: x 100 gives 75 / 245,
    // about 0.306.
    random.push((x - 25.0) / 245.0);
}

class MiniGameTest : public ::testing::Test
{
protected:
    // Advances n whole tick periods; while a game runs, each period fires the model's timer once.
    void tick(int n = 1) { timers.advanceMs(qint64(n) * MiniGameViewModel::tickMs); }

    FakeClock clock;
    FakeTimers timers{clock};
    ScriptedRandom random; // falls back to 0.5: no spawns unless scripted
    // Declared last because members are initialised in declaration order, so the timers and random
    // source it takes already exist.
    MiniGameViewModel game{timers, random};
};

TEST_F(MiniGameTest, NewModelIsIdleWithTheBasketAt140AndMovesItsBasket)
{
    EXPECT_DOUBLE_EQ(game.basketX(), 140);
    EXPECT_EQ(game.score(), 0);
    EXPECT_EQ(game.lives(), 3);
    EXPECT_TRUE(game.treats().empty());
    EXPECT_FALSE(game.isRunning());
    EXPECT_EQ(timers.pendingCount(), 0);
    game.moveBasket(100);
    EXPECT_DOUBLE_EQ(game.basketX(), 100);
}

TEST_F(MiniGameTest, StartCentresTheBasketAndADoubleStartKeepsOneTimer)
{
    game.startGame();
    EXPECT_DOUBLE_EQ(game.basketX(), 147.5);
    scriptSpawn(random, 0, 100);
    tick();
    game.moveBasket(30);
    // The snack at x 100 survives the move to 30, since on tick 1 it is far above the catch band.
    ASSERT_EQ(game.treats().size(), 1u);

    game.startGame();
    // Restarting a running game replaces its timer rather than adding one, and clears snacks,
    // score and lives.
    EXPECT_EQ(timers.pendingCount(), 1);
    EXPECT_TRUE(game.treats().empty());
    EXPECT_EQ(game.score(), 0);
    EXPECT_EQ(game.lives(), 3);
    EXPECT_DOUBLE_EQ(game.basketX(), 147.5);
    // One tick per 40 ms, not two.
    scriptSpawn(random, 0, 100);
    tick();
    ASSERT_EQ(game.treats().size(), 1u);
    // One tick since the restart leaves exactly one fall of 3.5; a second live timer would have
    // moved it further.
    EXPECT_DOUBLE_EQ(game.treats()[0].y, 3.5);
}

TEST_F(MiniGameTest, ASnackLeftAloneIsInTheBandOnTicks61To69AndLostOnTick70)
{
    game.startGame();
    // 271 is the right clamp limit, 241 away from the snack at x 30.
    game.moveBasket(271); // far from the snack
    scriptSpawn(random, 0, 30);
    tick();
    ASSERT_EQ(game.treats().size(), 1u);
    EXPECT_DOUBLE_EQ(game.treats()[0].y, 3.5);
    EXPECT_DOUBLE_EQ(game.treats()[0].x, 30);
    tick(59);
    // Sixty ticks of 3.5 give 210.
    EXPECT_DOUBLE_EQ(game.treats()[0].y, 210); // tick 60: above the band
    tick(9);
    EXPECT_DOUBLE_EQ(game.treats()[0].y, 241.5); // tick 69: last tick in the band
    EXPECT_EQ(game.lives(), 3);
    tick();
    EXPECT_TRUE(game.treats().empty());
    EXPECT_EQ(game.lives(), 2);
    EXPECT_FALSE(game.isGameOver());
}

struct CatchCase
{
    const char* name;
    int moveUnderOnTick; // the basket goes under the snack just before this tick
    double offset;       // basket centre minus snack centre
    bool caught;
};

class MiniGameCatchTest : public MiniGameTest, public ::testing::WithParamInterface<CatchCase>
{
};

TEST_P(MiniGameCatchTest, CatchesInsideTheBandOnly)
{
    const CatchCase& c = GetParam();
    game.startGame();
    game.moveBasket(271);
    scriptSpawn(random, 2, 147.5); // meat, 3 points
    tick();
    // Counting the spawn tick, play now stands at tick moveUnderOnTick - 1, so the move comes just
    // before the tested tick.
    tick(c.moveUnderOnTick - 2);
    game.moveBasket(147.5 + c.offset);
    tick();
    // At offset 0 the snack is at 213.5 on tick 61 and at 241.5 on tick 69, so both are caught. It
    // is at 210 on tick 60, above the band. On tick 70 it is lost even right under the basket.
    EXPECT_EQ(game.score(), c.caught ? 3 : 0);
    EXPECT_EQ(game.lives(), c.moveUnderOnTick == 70 ? 2 : 3);
    EXPECT_EQ(game.treats().empty(), c.caught || c.moveUnderOnTick == 70);
}

// The offsets 28 and 27.9 on tick 65 show the reach is strictly under 28 from the basket centre.
INSTANTIATE_TEST_SUITE_P(Ticks, MiniGameCatchTest,
                         ::testing::Values(CatchCase{"tick60_above_band", 60, 0, false},
                                           CatchCase{"tick61_first_in_band", 61, 0, true},
                                           CatchCase{"tick69_last_in_band", 69, 0, true},
                                           CatchCase{"tick70_lost_even_under_basket", 70, 0, false},
                                           CatchCase{"exactly_28_away", 65, 28, false},
                                           CatchCase{"27_9_away", 65, -27.9, true}),
                         caseName);

TEST_F(MiniGameTest, EachSnackKindScoresItsPoints)
{
    const std::vector<qint64> expected{1, 2, 3, 2};
    for (int kind = 0; kind < 4; ++kind) {
        // Each restart resets the score, so each check sees one catch only.
        game.startGame();
        scriptSpawn(random, kind, 147.5);
        // Spawned under the centred basket at 147.5, the snack is caught on tick 61, its first
        // tick in the band.
        tick(61);
        EXPECT_EQ(game.score(), expected[std::size_t(kind)]) << "kind " << kind;
    }
    EXPECT_EQ(QString::fromUtf16(MiniGameViewModel::icons()[2].icon), QStringLiteral("🍖"));
}

TEST_F(MiniGameTest, BasketIsClampedAndFrozenOnceTheGameIsOver)
{
    // Moves clamp to 24 through 271 even before a game starts.
    for (auto [in, out] : std::vector<std::pair<double, double>>{{-100, 24}, {1000, 271}, {100, 100}, {5, 24}}) {
        game.moveBasket(in);
        EXPECT_DOUBLE_EQ(game.basketX(), out) << in;
    }
    // Every spawn position can be caught: x 25 from 24, x 270 from 271.
    game.startGame();
    scriptSpawn(random, 0, 25);
    // 0 clamps to 24, one away from the snack at 25.
    game.moveBasket(0);
    tick(61);
    EXPECT_EQ(game.score(), 1);
}

TEST_F(MiniGameTest, ThirdLossEndsTheGameOnceAndLeavesNoTimer)
{
    std::vector<qint64> told;
    game.onGameOver = [&](qint64 score) { told.push_back(score); };
    game.startGame();
    game.moveBasket(24);
    // One catch worth 2, then three snacks lost far from the basket.
    scriptSpawn(random, 1, 30);
    // A kind-1 snack at x 30 is 6 from the basket at 24, so it is caught on tick 61.
    tick(61);
    ASSERT_EQ(game.score(), 2);
    for (int i = 0; i < 3; ++i) {
        scriptSpawn(random, 0, 260);
        // Each snack spawns on the first of these 70 ticks at x 260, 236 from the basket, and is
        // lost on the last.
        tick(70);
    }
    EXPECT_TRUE(game.isGameOver());
    EXPECT_EQ(game.lives(), 0);
    EXPECT_FALSE(game.isRunning());
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_EQ(told, std::vector<qint64>{2});

    // After game over, neither ticks nor basket moves change anything.
    tick(500);
    game.moveBasket(200);
    EXPECT_DOUBLE_EQ(game.basketX(), 24);
    EXPECT_EQ(told.size(), 1u);

    // Play again keeps the callback.
    game.startGame();
    EXPECT_FALSE(game.isGameOver());
    // The restart centres the basket at 147.5, still 112.5 from x 260, and resets the score, so
    // the second report is 0.
    for (int i = 0; i < 3; ++i) {
        scriptSpawn(random, 0, 260);
        tick(70);
    }
    EXPECT_EQ(told, (std::vector<qint64>{2, 0}));
}

TEST_F(MiniGameTest, StopFreezesSnacksAndIsHarmlessTwice)
{
    game.startGame();
    scriptSpawn(random, 0, 100);
    // Ten ticks leave the snack at y 35, above the band.
    tick(10);
    const auto before = game.treats();
    game.stopGame();
    game.stopGame();
    tick(100);
    EXPECT_EQ(game.treats(), before);
    EXPECT_EQ(timers.pendingCount(), 0);
    game.moveBasket(50);
    // Unlike game over, a stop leaves the basket movable.
    EXPECT_DOUBLE_EQ(game.basketX(), 50);
}

TEST_F(MiniGameTest, DestroyingARunningModelLeavesNoTimer)
{
    {
        MiniGameViewModel other(timers, random);
        other.startGame();
        EXPECT_EQ(timers.pendingCount(), 1);
    }
    // Destroying a running model cancels its tick timer.
    EXPECT_EQ(timers.pendingCount(), 0);
}

} // namespace
