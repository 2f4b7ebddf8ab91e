/*
 * Shows the focus timer as one strip: a round indicator with a tomato or cup, the time beside a
 * state capsule, a progress bar, and pause, stop and open buttons. `display` takes the timer's
 * numbers, stores the state, pause flag and progress, updates the texts, and repaints only what
 * changed. `applyLook` rebuilds the colours and painters from the stored state, pause flag and
 * scheme. The three buttons emit their own signals; a left press and release anywhere else on the
 * strip emits `openHUDRequested`.
 */
#include "PomodoroStripView.h"

#include "core/localization/L10n.h"
#include "ui/bubble/BubbleModes.h"
#include "ui/bubble/BubbleText.h"
#include "ui/theme/GlassStyles.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/WidgetKit.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

PomodoroStripView::PomodoroStripView(QWidget* parent) : BubbleModeView(205, 235, parent)
{
    setObjectName(bubbleModeName(BubbleMode::pomodoroStrip));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);

    m_indicator = new PaintedWidget(this);
    m_indicator->setObjectName(QStringLiteral("pomodoroIndicator"));
    m_indicator->setFixedSize(26, 26);
    // The indicator, capsule and bar let presses through to the strip, so tapping them also opens
    // the HUD.
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    m_time = WidgetKit::label<BubbleText>("pomodoroTime", ThemeTokens::monoFont(13, Weight::bold), this);
    m_time->setMaxLines(1);
    // The time and its state never shorten; the strip is wide enough for both.
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(m_time, 0, Qt::AlignVCenter);
    m_capsule = new PaintedWidget(this);
    m_capsule->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* capsuleRow = new QHBoxLayout(m_capsule);
    capsuleRow->setContentsMargins(5, 2, 5, 2);
    m_stateLabel = WidgetKit::label<BubbleText>("pomodoroState", ThemeTokens::badgeFont(7.5), m_capsule);
    m_stateLabel->setMaxLines(1);
    m_stateLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    capsuleRow->addWidget(m_stateLabel);
    line->addWidget(m_capsule, 0, Qt::AlignVCenter);
    // The stretch keeps the time and capsule together at the left of their line.
    line->addStretch(1);
    column->addLayout(line);
    m_bar = new PaintedWidget(this);
    m_bar->setObjectName(QStringLiteral("pomodoroProgress"));
    m_bar->setFixedSize(78, 4);
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_bar);
    row->addLayout(column);
    // Pushes the three controls to the right end of the strip.
    row->addStretch(1);
    row->addSpacing(2);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(4);
    m_pause = BubbleParts::roundButton("pomodoroPause", this);
    m_stop = BubbleParts::roundButton("pomodoroStop", this);
    // The pause button's label is set in `applyLook`, because it switches with the pause state.
    m_stop->setLabelText(L10n::focusStripStop());
    m_openHUD = BubbleParts::roundButton("pomodoroOpenHUD", this);
    m_openHUD->setLabelText(L10n::focusStripOpen());
    controls->addWidget(m_pause);
    controls->addWidget(m_stop);
    controls->addWidget(m_openHUD);
    row->addLayout(controls);

    connect(m_pause, &QAbstractButton::clicked, this, &PomodoroStripView::togglePauseRequested);
    connect(m_stop, &QAbstractButton::clicked, this, &PomodoroStripView::stopRequested);
    connect(m_openHUD, &QAbstractButton::clicked, this, &PomodoroStripView::openHUDRequested);
    applyLook();
}

QColor PomodoroStripView::tone() const
{
    // Focusing uses crimson; every other state uses mint.
    return m_state == PomodoroState::focusing ? ThemeTokens::crimson() : ThemeTokens::mint();
}

QColor PomodoroStripView::stateColor() const
{
    return m_isPaused ? ThemeTokens::amber() : tone();
}

void PomodoroStripView::display(PomodoroState state, bool isPaused, qint64 secondsRemaining, qint64 focusSeconds,
                                qint64 breakSeconds, const QString& formattedTime)
{
    // The progress is computed by `pomodoroProgress` from the remaining seconds and the length of
    // the current period.
    const double progress = pomodoroProgress(state, secondsRemaining, focusSeconds, breakSeconds);
    // Compared before the fields are overwritten: a state or pause change alters colours, the
    // emoji and the pause symbol.
    const bool look = state != m_state || isPaused != m_isPaused;
    m_state = state;
    m_isPaused = isPaused;
    m_time->setText(formattedTime);
    // The paused text wins over the period's text.
    m_stateLabel->setText(
        isPaused ? L10n::focusStripPaused()
                 : (state == PomodoroState::focusing ? L10n::focusStripFocusing() : L10n::focusStripBreaking()));
    // Only the bar repaints for a new progress; its painter reads `m_progress` when it draws.
    if (progress != m_progress) {
        m_progress = progress;
        m_bar->update();
    }
    // Painters are rebuilt only on a state or pause change, not on every tick.
    if (look)
        applyLook();
}

void PomodoroStripView::setScheme(ColorScheme scheme)
{
    m_scheme = scheme;
    applyLook();
}

void PomodoroStripView::applyLook()
{
    const bool dark = m_scheme == ColorScheme::dark;
    const QColor tone = this->tone();
    const QColor stateColor = this->stateColor();
    // Any state other than focusing shows the cup.
    const QString emoji = m_state == PomodoroState::focusing ? QStringLiteral("🍅") : QStringLiteral("☕");
    m_indicator->setPainter([tone, dark, emoji](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The disc is filled more strongly in dark, at 28% of the tone against 18%.
        p.setBrush(withOpacity(tone, dark ? 0.28 : 0.18));
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(tone, 0.4), 0.8));
        p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
        const QFont font = ThemeTokens::font(ThemeTokens::FontDesign::standard, 13, Weight::regular);
        p.setFont(ThemeTokens::fontForText(emoji, font));
        // The emoji is drawn with the light scheme's primary ink in both schemes.
        p.setPen(ThemeTokens::primary(ColorScheme::light));
        p.drawText(r, Qt::AlignCenter, emoji);
    });
    m_time->setColor(ThemeTokens::primary(m_scheme));
    // The capsule is a little stronger while paused, at 25% of the amber against 20% of the tone.
    const QColor capsule = withOpacity(stateColor, m_isPaused ? 0.25 : 0.2);
    m_stateLabel->setColor(BubbleParts::readableInk(stateColor, capsule, m_scheme));
    m_capsule->setPainter([capsule](QPainter& p, const QRectF& r) { fillCapsule(p, r, capsule); });
    // The bar captures its colour by value but reads progress through `this`. A colour change
    // therefore needs this painter rebuilt, while progress does not.
    m_bar->setPainter([this, stateColor](QPainter& p, const QRectF& r) {
        fillCapsule(p, r, withOpacity(stateColor, 0.2));
        if (m_progress > 0)
            fillCapsule(p, QRectF(r.topLeft(), QSizeF(std::max(r.height(), r.width() * m_progress), r.height())),
                        stateColor);
    });
    m_pause->setLabelText(m_isPaused ? L10n::focusStripResume() : L10n::focusStripPause());
    BubbleParts::setRoundButtonLook(m_pause, m_isPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
                                    8.5, ThemeTokens::primary(m_scheme),
                                    dark ? withOpacity(Qt::white, 0.12) : withOpacity(Qt::black, 0.06));
    // The button also keeps the name of the symbol it now shows as a property.
    m_pause->setProperty("symbol", m_isPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    BubbleParts::setRoundButtonLook(m_stop, QStringLiteral("stop.fill"), 7.5, ThemeTokens::secondary(m_scheme),
                                    dark ? withOpacity(Qt::white, 0.08) : withOpacity(Qt::black, 0.04));
    BubbleParts::setRoundButtonLook(m_openHUD, QStringLiteral("arrow.up.left.and.arrow.down.right"), 8.5,
                                    ThemeTokens::indigo(), withOpacity(ThemeTokens::indigo(), 0.15));
    update();
}

void PomodoroStripView::mousePressEvent(QMouseEvent* event)
{
    // Any other button clears the flag, so only a left press followed by a left release counts.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PomodoroStripView::mouseReleaseEvent(QMouseEvent* event)
{
    // Presses on the three controls never reach the strip.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT openHUDRequested();
    // Cleared on every release, so a release whose press was not recorded never opens the HUD.
    m_pressed = false;
    event->accept();
}
