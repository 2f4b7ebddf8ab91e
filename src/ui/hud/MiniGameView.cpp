/*
 * Implements the snack-catch game's play field, the card shown when a game ends, and the view that
 * owns one game at a time. MiniGameView creates a MiniGameViewModel when shown, hands it to the
 * field, and deletes it when hidden or destroyed. The field starts that game on the first press or
 * key and draws treats and basket straight from the model's coordinates. The model's changed
 * signal drives updateFromGame, which updates the score text, the hearts and the over card. Play
 * Again on the card calls the field's play, which restarts a game that is not running.
 */
#include "MiniGameView.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "core/util/Saturating.h"
#include "engine/MiniGameViewModel.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

MiniGameField::MiniGameField(const PetState& pet, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_pet(pet), m_look(look)
{
    setObjectName(QStringLiteral("gameField"));
    // The field is exactly the game's size, so treat positions, basketX and the pointer's x share
    // one coordinate space with no scaling.
    setFixedSize(int(MiniGameViewModel::gameWidth), int(MiniGameViewModel::gameHeight));
    // The panel hands it the keyboard when a game starts here (see keyboardWanted()).
    setFocusPolicy(Qt::ClickFocus);
}

void MiniGameField::setGame(MiniGameViewModel* game)
{
    // The old game's changed signal must no longer reach this field, or its game over could
    // release the keyboard a second time.
    if (m_game)
        disconnect(m_game, nullptr, this, nullptr);
    m_game = game;
    // Every new game waits for its first press or key again.
    m_started = false;
    if (m_game)
        connect(m_game, &MiniGameViewModel::changed, this, [this] {
            // m_hasKeyboard pairs each keyboardWanted with exactly one keyboardDone, emitted at
            // the first change that finds the game over.
            if (m_game && m_game->isGameOver() && m_hasKeyboard) {
                m_hasKeyboard = false;
                Q_EMIT keyboardDone();
            }
        });
    else if (m_hasKeyboard) {
        // Leaving with no game while holding the keyboard also gives it back.
        m_hasKeyboard = false;
        Q_EMIT keyboardDone();
    }
    update();
}

bool MiniGameField::isWaiting() const
{
    return m_game && !m_started;
}

void MiniGameField::play()
{
    if (!m_game)
        return;
    // A game already running is not restarted; play only marks it started and takes the keyboard.
    if (!m_game->isRunning())
        m_game->startGame();
    m_started = true;
    if (!m_hasKeyboard) {
        m_hasKeyboard = true;
        Q_EMIT keyboardWanted();
    }
    update();
}

void MiniGameField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const GlassLayers bezel = GlassBezel{14}.layers();
    paintGlassBackground(p, r, bezel);
    paintGlassRim(p, r, bezel);
    // After game over only the bezel is drawn; the over card, a child of this field, stands in the
    // snacks' place.
    if (!m_game || m_game->isGameOver())
        return;
    // The instructions are drawn over the still screen; the basket below is drawn in the waiting
    // state too.
    if (!m_started) {
        // Waiting for the first press or key: what to do, over the dark screen.
        const QFont title = ThemeTokens::titleFont(14, Weight::bold);
        const QFont body = ThemeTokens::bodyFont(11, Weight::medium);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRectF(20, 62, r.width() - 40, 24), Qt::AlignCenter, L10n::playNow(m_look.language));
        p.setFont(body);
        p.setPen(withOpacity(Qt::white, 0.85));
        p.drawText(QRectF(28, 92, r.width() - 56, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   L10n::snackCatchSubtitle(m_look.language));
    }
    const auto drawCentred = [&p](const QPixmap& pixmap, QPointF centre) {
        // Cached pixmaps are device pixels, so the logical size is pixels divided by ratio: 64
        // pixels at ratio 2 is 32 points, drawn 16 left and up of the centre.
        const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
        p.drawPixmap(centre - QPointF(size.width() / 2, size.height() / 2), pixmap);
    };
    for (const FallingTreat& treat : m_game->treats())
        drawCentred(emoji(treat.icon, 20), QPointF(treat.x, treat.y));
    // The pet's species emoji stands 22 points above the bottom edge at the model's basket x.
    drawCentred(emoji(icon(m_pet.species()), 26), QPointF(m_game->basketX(), MiniGameViewModel::gameHeight - 22));
}

const QPixmap& MiniGameField::emoji(const QString& text, double points)
{
    const double dpr = devicePixelRatioF();
    // The key holds text, size and pixel ratio, so moving to a screen with another ratio builds
    // new sharp pixmaps; 20 points at ratio 2 gives a key ending in "@20x2".
    const QString key = text + QLatin1Char('@') + QString::number(points) + QLatin1Char('x') + QString::number(dpr);
    auto it = m_emoji.find(key);
    if (it != m_emoji.end())
        return *it;
    // The square gets 1.6 times the point size, rounded up, to fit the glyph: 20 gives 32, 26
    // gives 42.
    const int side = int(std::ceil(points * 1.6));
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        WidgetKit::drawText(p, QRectF(0, 0, side, side), text, ThemeTokens::bodyFont(points), Qt::white,
                            Qt::AlignCenter);
    }
    // insert returns an iterator to the stored copy, so the caller gets a reference into the hash.
    return *m_emoji.insert(key, pixmap);
}

void MiniGameField::mousePressEvent(QMouseEvent* event)
{
    if (!m_game)
        return;
    // A press on a finished game does not start a new one; only Play Again does.
    if (!m_game->isGameOver())
        play();
    m_game->moveBasket(event->position().x());
}

void MiniGameField::keyPressEvent(QKeyEvent* event)
{
    if (!m_game || m_game->isGameOver()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Any key starts a waiting game, and every key is accepted while a game is live, so none
    // reaches the parent.
    play();
    if (event->key() == Qt::Key_Left)
        m_game->moveBasket(m_game->basketX() - keyStep);
    else if (event->key() == Qt::Key_Right)
        m_game->moveBasket(m_game->basketX() + keyStep);
    event->accept();
}

void MiniGameField::mouseMoveEvent(QMouseEvent* event)
{
    // Drags follow the pointer only while the left button is held.
    if (m_game && (event->buttons() & Qt::LeftButton))
        m_game->moveBasket(event->position().x());
}

// The card over the field when a game ends: GAME OVER, the final score, the coins earned and Play Again,
// every text readable on the card as it is drawn over the dark screen.
class MiniGameView::OverCard : public PaintedWidget
{
public:
    // Builds the column: title, final score, coin symbol with earned coins, and Play Again, with
    // texts filled in by refresh.
    OverCard(const HUDLook& look, QWidget* parent) : PaintedWidget(parent), m_look(look)
    {
        setPainter([this](QPainter& p, const QRectF& r) {
            WidgetKit::paintCard(p, r, 14, false, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 14, false, m_look.scheme);
        });
        setObjectName(QStringLiteral("gameOverCard"));
        auto* card = new QVBoxLayout(this);
        card->setContentsMargins(16, 16, 16, 16);
        card->setSpacing(8);
        m_title = WidgetKit::label("gameOverTitle", ThemeTokens::titleFont(18, Weight::heavy), this);
        m_title->setText(L10n::gameOverTitle());
        m_title->setAlignment(Qt::AlignCenter);
        card->addWidget(m_title);
        m_finalScore = WidgetKit::label("finalScore", ThemeTokens::monoFont(13, Weight::bold), this);
        m_finalScore->setAlignment(Qt::AlignCenter);
        card->addWidget(m_finalScore);
        auto* coinsRow = new QHBoxLayout;
        coinsRow->setSpacing(4);
        coinsRow->addStretch(1);
        m_coin = new SymbolView(QStringLiteral("circle.circle.fill"), 11, this);
        coinsRow->addWidget(m_coin);
        m_coinsEarned = WidgetKit::label("coinsEarned", ThemeTokens::bodyFont(11, Weight::semibold), this);
        coinsRow->addWidget(m_coinsEarned);
        coinsRow->addStretch(1);
        card->addLayout(coinsRow);
        card->addSpacing(4);
        m_playAgain = buildPlayAgain();
        card->addWidget(m_playAgain, 0, Qt::AlignHCenter);
    }

    TactileButton* playAgain() const { return m_playAgain; }

    void refresh(qint64 score)
    {
        // The card's real backdrop is sampled once per refresh, so readableOn chooses each text
        // colour against what is actually painted.
        const QColor card = background();
        WidgetKit::setTextColor(m_title, ThemeTokens::readableOn(ThemeTokens::crimson(), card));
        WidgetKit::setTextColor(m_finalScore, ThemeTokens::readableOn(m_look.primary(), card));
        const QColor coins = ThemeTokens::readableOn(ThemeTokens::amber(), card);
        WidgetKit::setTextColor(m_coinsEarned, coins);
        m_coin->setColor(coins);
        WidgetKit::setText(m_finalScore, L10n::finalScore(score, m_look.language));
        // The coin line shows twice the score, the same factor onGameOver credits.
        WidgetKit::setText(m_coinsEarned, L10n::coinsEarned(2 * score, m_look.language));
        const QString again = L10n::playAgain(m_look.language);
        m_playAgain->setLabelText(again);
        // Width is 16 padding, 11 icon, 5 gap, the label's advance and 16 padding; a 60-point
        // label gives 108. The 31 height holds the button body and its 3-point shadow.
        m_playAgain->setFixedSize(
            int(std::ceil(16 + 11 + 5 +
                          QFontMetricsF(ThemeTokens::titleFont(11, Weight::bold)).horizontalAdvance(again) + 16)),
            31);
    }

private:
    TactileButton* buildPlayAgain()
    {
        auto* button = new TactileButton(this);
        button->setObjectName(QStringLiteral("playAgain"));
        button->setLabelPainter([button](QPainter& p, const QRectF& r) {
            // The bottom 3 points are left for the mint shadow, drawn 2 points lower than the
            // body.
            const QRectF body = r.adjusted(0, 0, 0, -3);
            const QColor mint = ThemeTokens::mint();
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(mint, 0.4));
            p.drawPath(glassShape(body.translated(0, 2), 8));
            QLinearGradient fill(body.topLeft(), body.bottomLeft());
            fill.setColorAt(0, mint);
            fill.setColorAt(1, withOpacity(mint, 0.85));
            p.setBrush(fill);
            p.drawPath(glassShape(body, 8));
            strokeInside(p, body, 8, withOpacity(Qt::white, 0.4), 1);
            const QFont font = ThemeTokens::titleFont(11, Weight::bold);
            const QString text = button->labelText();
            // The icon, gap and label are measured as one group so the pair centres together in
            // the button.
            const double w = 11 + 5 + QFontMetricsF(font).horizontalAdvance(text);
            const double x = body.center().x() - w / 2;
            Symbols::paint(p, QStringLiteral("arrow.clockwise"), QRectF(x, body.center().y() - 5.5, 11, 11), Qt::black);
            // The label box starts past the icon and gap and is one point wider than the measured
            // text.
            WidgetKit::drawText(p, QRectF(x + 16, body.y(), w - 15, body.height()), text, font, Qt::black);
        });
        return button;
    }

    // The colour the texts stand on: the card's glass over the screen's bezel over the HUD, as painted, read
    // at its middle.
    QColor background() const
    {
        // The window colour is filled first so the translucent bezel and card layers blend over it
        // as they do on screen; the centre pixel (20, 20) avoids the rounded corners.
        QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(ThemeTokens::window(m_look.scheme));
        {
            QPainter p(&image);
            const QRectF r(0, 0, 40, 40);
            paintGlassBackground(p, r, GlassBezel{14}.layers());
            WidgetKit::paintCard(p, r, 14, false, m_look.scheme);
        }
        return image.pixelColor(20, 20);
    }

    const HUDLook& m_look;
    QLabel* m_title;
    QLabel* m_finalScore;
    QLabel* m_coinsEarned;
    SymbolView* m_coin;
    TactileButton* m_playAgain;
};

MiniGameView::MiniGameView(PetState& pet, Timers& timers, RandomSource& random, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_pet(pet), m_timers(timers), m_random(random), m_look(look)
{
    setObjectName(QStringLiteral("miniGame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    column->addLayout(buildHeader());
    m_field = new MiniGameField(pet, look, this);
    column->addWidget(m_field, 0, Qt::AlignHCenter);
    // The card is a child of the field, so refresh positions it in field coordinates and it covers
    // the play area.
    m_overCard = new OverCard(look, m_field);
    connect(m_overCard->playAgain(), &QAbstractButton::clicked, m_field, &MiniGameField::play);
    m_overCard->hide();
    // No game exists yet, so the card shows score 0 and the hearts show all three.
    refresh();
}

QLayout* MiniGameView::buildHeader()
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(2, 0, 2, 0);
    header->setSpacing(6);
    m_controller = new SymbolView(QStringLiteral("gamecontroller.fill"), 12, this);
    header->addWidget(m_controller);
    m_title = WidgetKit::label("gameTitle", ThemeTokens::titleFont(11, Weight::bold), this);
    header->addWidget(m_title);
    header->addStretch(1);
    m_lives = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            fillCapsule(p, r, WidgetKit::thinMaterial(m_look.scheme));
            strokeCapsule(p, r, ThemeTokens::specularGradient(r, m_look.scheme), 0.8);
            // With no game the hearts show three.
            const qint64 lives = m_game ? m_game->lives() : 3;
            for (int i = 0; i < 3; ++i) {
                // Hearts sit at x 6, 20 and 34, 10 wide with 4 between, matching the fixed width 6
                // + 30 + 8 + 6 = 50.
                const QRectF heart(r.x() + 6 + i * 14, r.center().y() - 5, 10, 10);
                if (i < lives)
                    Symbols::paint(p, QStringLiteral("heart.fill"), heart, ThemeTokens::crimson());
                else
                    Symbols::paint(p, QStringLiteral("heart"), heart, withOpacity(m_look.secondary(), 0.4));
            }
        },
        this);
    m_lives->setObjectName(QStringLiteral("gameLives"));
    m_lives->setFixedSize(6 + 3 * 10 + 2 * 4 + 6, 18);
    header->addWidget(m_lives);
    auto* scorePill = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            fillCapsule(p, r, WidgetKit::thinMaterial(m_look.scheme));
            strokeCapsule(p, r, withOpacity(ThemeTokens::amber(), 0.4), 0.8);
        },
        this);
    auto* scoreRow = new QHBoxLayout(scorePill);
    scoreRow->setContentsMargins(7, 3, 7, 3);
    scoreRow->setSpacing(3);
    auto* star = new SymbolView(QStringLiteral("star.fill"), 9, scorePill);
    star->setColor(ThemeTokens::amber());
    scoreRow->addWidget(star);
    m_score = WidgetKit::label("gameScore", ThemeTokens::monoFont(11, Weight::bold), scorePill);
    scoreRow->addWidget(m_score);
    header->addWidget(scorePill);
    return header;
}

MiniGameView::~MiniGameView()
{
    // Ending here clears the callback first, so tearing down the view never credits coins.
    endGame();
}

void MiniGameView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show while a game still exists keeps that game.
    if (!m_game)
        startNewGame();
}

void MiniGameView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    endGame();
}

void MiniGameView::startNewGame()
{
    m_game = new MiniGameViewModel(m_timers, m_random, this);
    m_game->onGameOver = [pet = &m_pet](qint64 score) {
        // A zero or negative score credits nothing; saturatingMul keeps a huge score from
        // overflowing the coin amount.
        if (score <= 0)
            return;
        pet->addCoins(saturatingMul(2, score));
    };
    connect(m_game, &MiniGameViewModel::changed, this, &MiniGameView::updateFromGame);
    // It starts on the first press or key in the field, not before the user is there.
    m_field->setGame(m_game);
    updateFromGame();
}

void MiniGameView::endGame()
{
    if (!m_game)
        return;
    // A game cut short credits nothing: the callback goes with the model.
    m_game->onGameOver = nullptr;
    // The callback is cleared before stopping, so stopping cannot credit the pet.
    m_game->stopGame();
    // The field drops the game, and its keyboard if held, before the model is deleted.
    m_field->setGame(nullptr);
    delete m_game;
    m_game = nullptr;
}

void MiniGameView::updateFromGame()
{
    if (!m_game)
        return;
    WidgetKit::setText(m_score, QString::number(m_game->score()));
    const bool over = m_game->isGameOver();
    // The card changes only when game-over flips; refresh then fills in the final score and
    // recentres the card.
    if (over != m_overCard->isVisible()) {
        m_overCard->setVisible(over);
        refresh();
    }
    // m_shownLives starts at -1, so the first update always repaints the hearts.
    if (m_game->lives() != m_shownLives) {
        m_shownLives = m_game->lives();
        m_lives->update();
    }
    m_field->update();
}

void MiniGameView::refresh()
{
    m_controller->setColor(m_look.primary());
    WidgetKit::setText(m_title, L10n::snackCatchTitle(m_look.language));
    WidgetKit::setTextColor(m_title, m_look.primary());
    WidgetKit::setTextColor(m_score, m_look.primary());
    m_overCard->refresh(m_game ? m_game->score() : 0);
    m_overCard->adjustSize();
    // Centres the card in the field: a 300-wide field and a 200-wide card put it at x 50.
    m_overCard->move((m_field->width() - m_overCard->width()) / 2, (m_field->height() - m_overCard->height()) / 2);
    m_field->update();
    m_lives->update();
}
