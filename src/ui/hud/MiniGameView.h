#pragma once

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class MiniGameViewModel;
class PaintedWidget;
class PetState;
class QLabel;
class QLayout;
class RandomSource;
class SymbolView;
class TactileButton;
class Timers;
struct HUDLook;

// The snack-catch game's play field: the bezel, the snacks and the basket, or the game-over card in their
// place. A game waits for the first press or key in the field; a press or drag moves the basket to the
// pointer's x, the arrow keys move it a step. While a game runs the field wants the keyboard, and gives it
// back when the game ends. Main thread only.
class MiniGameField : public QWidget
{
    Q_OBJECT
public:
    // How far one press of an arrow key moves the basket.
    static constexpr double keyStep = 18;

    MiniGameField(const PetState& pet, const HUDLook& look, QWidget* parent = nullptr);
    void setGame(MiniGameViewModel* game);
    // Starts the game (when it is not running) and asks for the keyboard.
    void play();
    // True while the game has not had its first press or key.
    bool isWaiting() const;

Q_SIGNALS:
    // A game started here and wants the keys until it ends.
    void keyboardWanted();
    // The game that wanted the keys ended (or left).
    void keyboardDone();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The emoji drawn once per text and size, so a frame only copies pixmaps.
    const QPixmap& emoji(const QString& text, double points);

    const PetState& m_pet;
    const HUDLook& m_look;
    QPointer<MiniGameViewModel> m_game;
    bool m_started = false;
    bool m_hasKeyboard = false;
    QHash<QString, QPixmap> m_emoji;
};

// The snack-catch game view: header with hearts and score, the play field, and the game-over card with the
// coins earned and Play Again. It owns one game for as long as it is on screen: showing it starts a new
// game, hiding it (the sub-tab left, the HUD hidden) stops that game and lets it go, crediting nothing. A
// finished game adds twice its score to the pet's coins, once. Main thread only.
class MiniGameView : public QWidget
{
    Q_OBJECT
public:
    MiniGameView(PetState& pet, Timers& timers, RandomSource& random, const HUDLook& look, QWidget* parent = nullptr);
    ~MiniGameView() override;

    void refresh();
    // The game on screen; null while the view is hidden.
    MiniGameViewModel* game() const { return m_game; }
    MiniGameField* field() const { return m_field; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startNewGame();
    void endGame();
    void updateFromGame();
    QLayout* buildHeader();

    class OverCard;

    PetState& m_pet;
    Timers& m_timers;
    RandomSource& m_random;
    const HUDLook& m_look;
    MiniGameViewModel* m_game = nullptr;
    SymbolView* m_controller;
    QLabel* m_title;
    PaintedWidget* m_lives;
    qint64 m_shownLives = -1;
    QLabel* m_score;
    MiniGameField* m_field;
    OverCard* m_overCard;
};
