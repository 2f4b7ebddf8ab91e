#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class RandomSource;
class Timer;
class Timers;

// One snack in the air. `id` tells snacks apart between redraws; it is unique within its model.
struct FallingTreat
{
    qint64 id = 0;
    double x = 0;
    double y = 0;
    QString icon;
    qint64 points = 0;

    bool operator==(const FallingTreat&) const = default;
};

// The snack-catch game: snacks fall down a 295 x 250 field on a 40 ms tick, the basket slides along the
// bottom, a catch adds the snack's points, a snack reaching the bottom costs one of three lives, and the
// last life lost ends the game and tells `onGameOver` the score, once per game. Chance comes from the
// random source, time from the timers. Positions are points from the field's top-left, y down. Main
// thread only; published fields announce every assignment (core/util/Observable.h).
class MiniGameViewModel : public QObject
{
    Q_OBJECT
public:
    static constexpr double gameWidth = 295;
    static constexpr double gameHeight = 250;
    static constexpr int tickMs = 40;
    static constexpr double fallPerTick = 3.5;
    static constexpr double catchHalfWidth = 28;
    static constexpr double basketMargin = 24;
    static constexpr double spawnMargin = 25;
    static constexpr int spawnChance = 23;

    struct SnackKind
    {
        const char16_t* icon;
        qint64 points;
    };
    static const std::array<SnackKind, 4>& icons();

    // An idle model: no timer, no snacks, the basket at 140. Both must outlive the model.
    MiniGameViewModel(Timers& timers, RandomSource& random, QObject* parent = nullptr);
    ~MiniGameViewModel() override;

    double basketX() const { return m_basketX; }
    const std::vector<FallingTreat>& treats() const { return m_treats; }
    qint64 score() const { return m_score; }
    qint64 lives() const { return m_lives; }
    bool isGameOver() const { return m_isGameOver; }
    // True while the tick runs.
    bool isRunning() const;

    // A new game from any state: score 0, three lives, no snacks, the basket centred, one tick running.
    void startGame();
    // Stops the tick; everything else stays as it is.
    void stopGame();
    // Puts the basket's centre at `x`, kept within 24 to 271; ignored once the game is over.
    void moveBasket(double x);

    // One tick; the timer runs it. Public so tests can step the game without the timer.
    void updateGame();

    // Told the final score when a game ends.
    std::function<void(qint64)> onGameOver;

Q_SIGNALS:
    void changed();

private:
    void setBasketX(double value);
    void setTreats(std::vector<FallingTreat> value);
    void setScore(qint64 value);
    void setLives(qint64 value);
    void setIsGameOver(bool value);
    void endGame();

    Timers& m_timers;
    RandomSource& m_random;
    std::unique_ptr<Timer> m_gameTimer;
    double m_basketX = 140;
    std::vector<FallingTreat> m_treats;
    qint64 m_score = 0;
    qint64 m_lives = 3;
    bool m_isGameOver = false;
    qint64 m_nextId = 1;
};
