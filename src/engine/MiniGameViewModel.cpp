/*
 * Holds the state of the snack-catch game. startGame() resets the published fields and starts one
 * repeating timer, and each tick calls updateGame(), which spawns, moves, catches and drops
 * snacks. When the lives run out, updateGame() calls endGame(), which marks the game over, stops
 * the timer and reports the score. After that, ticks and basket moves do nothing until the next
 * start.
 */
#include "MiniGameViewModel.h"

#include "core/util/Observable.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"

#include <algorithm>
#include <cmath>

// Built once on first use; each kind pairs an icon with the points a catch adds.
const std::array<MiniGameViewModel::SnackKind, 4>& MiniGameViewModel::icons()
{
    static const std::array<SnackKind, 4> kinds{{
        {u"🍎", 1},
        {u"🐟", 2},
        {u"🍖", 3},
        {u"🍩", 2},
    }};
    return kinds;
}

MiniGameViewModel::MiniGameViewModel(Timers& timers, RandomSource& random, QObject* parent)
    : QObject(parent), m_timers(timers), m_random(random)
{}

MiniGameViewModel::~MiniGameViewModel()
{
    stopGame();
}

bool MiniGameViewModel::isRunning() const
{
    // False before the first start, since no timer exists yet.
    return m_gameTimer && m_gameTimer->isActive();
}

void MiniGameViewModel::startGame()
{
    setScore(0);
    setLives(3);
    setTreats({});
    setIsGameOver(false);
    setBasketX(gameWidth / 2);
    // One timer for the model's life: a second start restarts it rather than adding another.
    if (!m_gameTimer) {
        m_gameTimer = m_timers.createTimer();
        m_gameTimer->onTimeout = [this] { updateGame(); };
    }
    m_gameTimer->start(tickMs);
}

void MiniGameViewModel::stopGame()
{
    if (m_gameTimer)
        m_gameTimer->stop();
}

void MiniGameViewModel::moveBasket(double x)
{
    if (m_isGameOver)
        return;
    // NaN from a broken pointer position keeps the basket where it is.
    if (std::isnan(x))
        return;
    // Clamped to the basket margins: 300 becomes 271, and -5 becomes 24.
    setBasketX(std::max(basketMargin, std::min(gameWidth - basketMargin, x)));
}

void MiniGameViewModel::updateGame()
{
    if (m_isGameOver)
        return;
    // The tick works on a copy and publishes it once at the end, so observers see one treats
    // change per tick.
    std::vector<FallingTreat> treats = m_treats;
    // On average one snack spawns every 23 ticks.
    if (m_random.uniformInt(0, spawnChance - 1) == 0) {
        const auto& kinds = icons();
        const SnackKind& kind = kinds[std::size_t(m_random.uniformInt(0, int(kinds.size()) - 1))];
        const double x = m_random.uniform(spawnMargin, gameWidth - spawnMargin);
        // Ids keep counting across games, so they stay unique for the model's life. A new snack
        // moves in this same tick.
        treats.push_back({m_nextId++, x, 0, QString::fromUtf16(kind.icon), kind.points});
    }
    // Newest first, so a removal never shifts a snack still to be visited.
    for (int i = int(treats.size()) - 1; i >= 0; --i) {
        FallingTreat& treat = treats[std::size_t(i)];
        treat.y += fallPerTick;
        // The band runs from y 212 to 242. Falling 3.5 a tick, a snack is in it for nine ticks,
        // from 213.5 to 241.5. With the basket at 130, a snack at x 150 is caught, since 20 < 28.
        const bool inBand = treat.y >= gameHeight - 38 && treat.y <= gameHeight - 8;
        if (inBand && std::abs(treat.x - m_basketX) < catchHalfWidth) {
            const qint64 points = treat.points;
            treats.erase(treats.begin() + i);
            setScore(m_score + points);
            continue;
        }
        // A snack that misses the band's basket reaches 245 on its next step and costs a life.
        if (treat.y >= gameHeight - 5) {
            treats.erase(treats.begin() + i);
            setLives(m_lives - 1);
            // The game ends mid-loop, so older snacks not yet visited stay where they were. The
            // snacks are published before endGame() so the view keeps the final field.
            if (m_lives <= 0) {
                setTreats(std::move(treats));
                endGame();
                return;
            }
        }
    }
    setTreats(std::move(treats));
}

void MiniGameViewModel::endGame()
{
    setIsGameOver(true);
    stopGame();
    // Reported once per game, since the game-over flag stops further ticks until a restart.
    if (onGameOver)
        onGameOver(m_score);
}

void MiniGameViewModel::setBasketX(double value)
{
    publish(this, m_basketX, value);
}

void MiniGameViewModel::setTreats(std::vector<FallingTreat> value)
{
    publish(this, m_treats, std::move(value));
}

void MiniGameViewModel::setScore(qint64 value)
{
    publish(this, m_score, value);
}

void MiniGameViewModel::setLives(qint64 value)
{
    publish(this, m_lives, value);
}

void MiniGameViewModel::setIsGameOver(bool value)
{
    publish(this, m_isGameOver, value);
}
