/*
 * Hosts the speech bubble: a glass card with a tail, holding one mode view at a time. `refresh`
 * asks `selectBubbleMode` for a mode from the dialogue, stretch and pomodoro engines. It creates a
 * new view only when the mode changes, fills it through `fill`, invalidates layouts, and emits
 * `contentChanged`. Engine changes are batched through `scheduleRefresh`; language and pet-name
 * changes refresh at once. `createModeView` wires each view's requests to the engines. The static
 * geometry functions compute the card, the tail and the outline for a size and tail placement, and
 * `paintEvent` draws them.
 */
#include "SpeechBubbleView.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "engine/DialogueEngine.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "platform/Appearance.h"
#include "ui/bubble/BubbleModeView.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/DialogueCardView.h"
#include "ui/bubble/PomodoroStripView.h"
#include "ui/bubble/StretchStripView.h"
#include "ui/bubble/TimerCardView.h"
#include "ui/theme/GlassStyles.h"
#include "ui/widgets/BackdropWidget.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/WidgetKit.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// A centred heading of a symbol and the praise title above the praise message.
class PraiseView : public BubbleModeView
{
public:
    explicit PraiseView(QWidget* parent) : BubbleModeView(180, 280, parent)
    {
        setObjectName(bubbleModeName(BubbleMode::praise));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 10, 16, 10);
        column->setSpacing(6);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addStretch(1);
        m_symbol = new SymbolView(QStringLiteral("sparkles"), 11, this);
        // A fixed colour that `setScheme` leaves alone.
        m_symbol->setColor(QColor::fromRgbF(1.0f, 0.8f, 0.0f));
        heading->addWidget(m_symbol, 0, Qt::AlignVCenter);
        m_title = WidgetKit::label<BubbleText>("praiseTitle", ThemeTokens::badgeFont(9), this);
        m_title->setText(L10n::praiseHeading());
        heading->addWidget(m_title, 0, Qt::AlignVCenter);
        heading->addStretch(1);
        column->addLayout(heading);
        auto* body = new QHBoxLayout;
        body->setContentsMargins(8, 0, 8, 0);
        m_message = WidgetKit::label<BubbleText>("praiseMessage", ThemeTokens::bodyFont(11.5, Weight::semibold), this);
        m_message->setAlignment(Qt::AlignHCenter);
        m_message->setLineSpacing(2);
        body->addWidget(m_message);
        column->addLayout(body);
    }

    void display(const QString& praise) { m_message->setText(praise); }
    void setScheme(ColorScheme scheme) override
    {
        m_title->setColor(ThemeTokens::secondary(scheme));
        m_message->setColor(ThemeTokens::primary(scheme));
    }

private:
    SymbolView* m_symbol;
    BubbleText* m_title;
    BubbleText* m_message;
};

class PlainTextView : public BubbleModeView
{
public:
    // A tap on the text calls `onTap`; the bubble passes a callback that dismisses it.
    PlainTextView(QWidget* parent, std::function<void()> onTap) : BubbleModeView(0, 240, parent), m_onTap(onTap)
    {
        setObjectName(bubbleModeName(BubbleMode::plainText));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 9, 14, 9);
        m_text = WidgetKit::label<BubbleText>("plainText", ThemeTokens::bodyFont(11.5, Weight::medium), this);
        m_text->setAlignment(Qt::AlignHCenter);
        m_text->setLineSpacing(2);
        row->addWidget(m_text);
    }

    void display(const QString& text) { m_text->setText(text); }
    void setScheme(ColorScheme scheme) override { m_text->setColor(ThemeTokens::primary(scheme)); }

protected:
    // Accepting the press makes Qt deliver the matching release to this view.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    BubbleText* m_text;
    std::function<void()> m_onTap;
};

// The card's glass: a whiter tint in light than in dark, 45% against 5%. The shadow is darker in
// dark, 35% against 16%. The base is the window colour at ultra-thin material opacity.
GlassLayers cardLayers(ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    GlassLayers l;
    l.cornerRadius = SpeechBubbleView::cornerRadius;
    l.tint = withOpacity(Qt::white, dark ? 0.05 : 0.45);
    l.base = withOpacity(ThemeTokens::window(scheme), materialOpacity(GlassMaterial::ultraThin));
    l.rim = ThemeTokens::specularStops(scheme);
    l.rimWidth = 1;
    l.shadowColor = withOpacity(Qt::black, dark ? 0.35 : 0.16);
    l.shadowRadius = 10;
    l.shadowOffset = QPointF(0, 5);
    return l;
}

} // namespace

SpeechBubbleView::SpeechBubbleView(const BubbleSources& sources, PetState* petState, QWidget* parent)
    : QWidget(parent), m_sources(sources), m_petState(petState), m_scheme(colorScheme(sources.appearance.isDark()))
{
    setObjectName(QStringLiteral("speechBubble"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    // The bottom margin leaves room for the tail under the card; `setTail` moves that room to the
    // top when the tail points up.
    layout->setContentsMargins(marginX, marginTop, marginX, marginBottom + int(tailHeight) - 1);
    layout->setSpacing(0);

    // The engines change several fields in one step: their changes show at the next turn, once however
    // many came together.
    const auto later = [this] { scheduleRefresh(); };
    connect(&sources.dialogue, &DialogueEngine::changed, this, later);
    connect(&sources.pomodoro, &PomodoroManager::changed, this, later);
    connect(&sources.stretch, &StretchEngine::changed, this, later);
    // These refresh at once rather than waiting for the next turn.
    connect(&sources.localization, &LocalizationManager::currentLanguageChanged, this, &SpeechBubbleView::refresh);
    if (petState)
        connect(petState, &PetState::nameChanged, this, &SpeechBubbleView::refresh);
    // A new appearance restyles the current mode view and repaints the glass.
    connect(&sources.appearance, &Appearance::isDarkChanged, this, [this](bool dark) {
        m_scheme = colorScheme(dark);
        if (m_modeView)
            m_modeView->setScheme(m_scheme);
        BackdropWidget::repaintForNewLook(this);
    });
    // Creates the first mode view, so `sizeHint` has something to measure.
    refresh();
}

SpeechBubbleView::~SpeechBubbleView() = default;

void SpeechBubbleView::setDirectText(const std::optional<QString>& text)
{
    m_directText = text;
}

void SpeechBubbleView::setComposited(bool composited)
{
    if (composited == m_composited)
        return;
    m_composited = composited;
    BackdropWidget::repaintForNewLook(this);
}

void SpeechBubbleView::scheduleRefresh()
{
    // Example: three `changed` signals in one step queue a single refresh.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A refresh asked for directly in the meantime has shown it already.
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

void SpeechBubbleView::refresh()
{
    // Cleared first, so a queued refresh that runs after this one does nothing.
    m_refreshScheduled = false;
    const DialogueEngine& dialogue = m_sources.dialogue;
    const BubbleMode mode = selectBubbleMode({
        .hasPraise = dialogue.feedbackPraiseMessage().has_value(),
        .isStretchActive = m_sources.stretch.isActive(),
        .hasTimerSeconds = dialogue.activeTimerSecondsRemaining().has_value(),
        .hasTimerTotal = dialogue.activeTimerTotalSeconds().has_value(),
        .hasDialogue = dialogue.activeDialogue().has_value(),
        .pomodoroState = m_sources.pomodoro.state(),
    });
    // A view for the same mode is kept and only refilled. This is how a dialogue card keeps its
    // buttons while its prompt stays the same.
    if (!m_modeView || mode != m_mode) {
        delete m_modeView;
        m_mode = mode;
        m_modeView = createModeView(mode);
        // The scheme is applied before the view is shown, so it never appears in the wrong
        // colours.
        m_modeView->setScheme(m_scheme);
        layout()->addWidget(m_modeView);
        m_modeView->show();
    }
    fill(mode);
    // A new text reaches the outer layouts' cached sizes only in later turns (and never while hidden); the
    // size measured now must already know it.
    for (QWidget* w : m_modeView->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : m_modeView->findChildren<QLayout*>())
        l->invalidate();
    // Its own layout keeps the height it measured for a width until told the mode's content changed.
    m_modeView->updateGeometry();
    layout()->invalidate();
    // Emitted on every refresh, whether or not the mode changed.
    Q_EMIT contentChanged();
}

BubbleModeView* SpeechBubbleView::createModeView(BubbleMode mode)
{
    DialogueEngine& dialogue = m_sources.dialogue;
    switch (mode) {
    case BubbleMode::praise:
        return new PraiseView(this);
    case BubbleMode::stretchStrip: {
        auto* view = new StretchStripView(this);
        StretchEngine& stretch = m_sources.stretch;
        connect(view, &StretchStripView::skipRequested, &stretch, &StretchEngine::advanceNextPhase);
        connect(view, &StretchStripView::cancelRequested, &stretch, &StretchEngine::cancelSession);
        return view;
    }
    case BubbleMode::timerCard: {
        auto* view = new TimerCardView(this);
        connect(view, &TimerCardView::completeRequested, &dialogue,
                [&dialogue] { dialogue.showPraiseAndDismiss(L10n::timerFinishedEarlyPraise(), true); });
        return view;
    }
    case BubbleMode::dialogueCard: {
        auto* view = new DialogueCardView(this);
        connect(view, &DialogueCardView::actionTriggered, this, [this](int index) {
            const std::optional<DialogueMessage>& message = m_sources.dialogue.activeDialogue();
            // The view reports only a position, so it is checked against the prompt that is active
            // now.
            if (!message || index < 0 || index >= message->actions().size())
                return;
            // A copy: the action may replace the prompt that holds it.
            const DialogueAction action = message->actions()[index];
            if (action.onExecute)
                action.onExecute();
        });
        connect(view, &DialogueCardView::closeRequested, this, [this] {
            // The engine dismisses first, then the bubble's own dismiss callback, if any, runs.
            m_sources.dialogue.dismiss();
            if (m_onDismiss)
                m_onDismiss();
        });
        return view;
    }
    case BubbleMode::pomodoroStrip: {
        auto* view = new PomodoroStripView(this);
        PomodoroManager& pomodoro = m_sources.pomodoro;
        connect(view, &PomodoroStripView::togglePauseRequested, &pomodoro, &PomodoroManager::togglePause);
        // The strip's stop button calls `pauseOrStop`.
        connect(view, &PomodoroStripView::stopRequested, &pomodoro, &PomodoroManager::pauseOrStop);
        connect(view, &PomodoroStripView::openHUDRequested, this, &SpeechBubbleView::openHUDRequested);
        return view;
    }
    case BubbleMode::plainText:
        break;
    }
    // Plain text is the mode the switch does not return from, so its view is built here.
    return new PlainTextView(this, [this] {
        if (m_onDismiss)
            m_onDismiss();
    });
}

void SpeechBubbleView::fill(BubbleMode mode)
{
    const DialogueEngine& dialogue = m_sources.dialogue;
    const std::optional<DialogueMessage>& message = dialogue.activeDialogue();
    // The accent follows the active prompt's category, or the no-category colour when there is no
    // prompt.
    const QColor accent = categoryAccentColor(message ? std::optional(message->category()) : std::nullopt);
    switch (mode) {
    case BubbleMode::praise:
        // Each cast relies on `refresh` having just created `m_modeView` for this same mode.
        static_cast<PraiseView*>(m_modeView)->display(dialogue.feedbackPraiseMessage().value_or(QString()));
        return;
    case BubbleMode::stretchStrip: {
        const StretchEngine& stretch = m_sources.stretch;
        const StretchPhase phase = stretch.currentPhase();
        const AppLanguage language = m_sources.localization.currentLanguage();
        const QString name = m_petState ? m_petState->name() : QString();
        static_cast<StretchStripView*>(m_modeView)
            ->display(stretch.secondsRemainingInPhase(), durationSeconds(phase), stretch.currentPhaseIndex(),
                      int(kAllStretchPhases.size()), title(phase, language), instruction(phase, name, language));
        return;
    }
    case BubbleMode::timerCard:
        static_cast<TimerCardView*>(m_modeView)
            ->display(*dialogue.activeTimerSecondsRemaining(), *dialogue.activeTimerTotalSeconds(),
                      dialogue.activeTimerLabel(), accent);
        return;
    case BubbleMode::dialogueCard:
        // Dereferences the active prompt, so this mode must only be chosen while one exists.
        static_cast<DialogueCardView*>(m_modeView)->display(*message, accent);
        return;
    case BubbleMode::pomodoroStrip: {
        const PomodoroManager& p = m_sources.pomodoro;
        static_cast<PomodoroStripView*>(m_modeView)
            ->display(p.state(), p.isPaused(), p.secondsRemaining(), p.focusDurationSeconds(),
                      p.breakDurationSeconds(), p.formattedTime());
        return;
    }
    case BubbleMode::plainText:
        static_cast<PlainTextView*>(m_modeView)->display(m_directText.value_or(QString()));
        return;
    }
}

QRectF SpeechBubbleView::cardRect(QSizeF size, const BubbleTailPlacement& tail)
{
    // The card sits below the tail's room when the tail points up, else below the top margin. Its
    // height is the same either way.
    const double top = tail.pointsUp ? marginBottom + tailHeight - 1 : marginTop;
    return {double(marginX), top, size.width() - 2 * marginX,
            size.height() - marginTop - marginBottom - (tailHeight - 1)};
}

QRectF SpeechBubbleView::tailRect(QSizeF size, const BubbleTailPlacement& tail)
{
    const QRectF card = cardRect(size, tail);
    const double inset = cornerRadius + tailWidth / 2;
    // With no tip given, the tail sits under the card's centre.
    double tip = tail.tipX.value_or(card.center().x());
    // The left limit wins on a card too narrow for both.
    tip = std::max(card.left() + inset, std::min(tip, card.right() - inset));
    // The tail overlaps the card by one point, so the two shapes meet without a gap.
    const double y = tail.pointsUp ? card.top() + 1 - tailHeight : card.bottom() - 1;
    return {tip - tailWidth / 2, y, tailWidth, tailHeight};
}

QPainterPath SpeechBubbleView::tailPath(QSizeF size, const BubbleTailPlacement& tail)
{
    const QRectF rect = tailRect(size, tail);
    if (!tail.pointsUp)
        return bubbleTailPath(rect);
    // The same triangle upside down: its base on the card's top edge, its tip above.
    const double mid = rect.center().y();
    // Mirrors the path about the rect's horizontal middle: shift the middle to 0, flip y, shift
    // back.
    return QTransform::fromTranslate(0, mid).scale(1, -1).translate(0, -mid).map(bubbleTailPath(rect));
}

QPainterPath SpeechBubbleView::outline(QSizeF size, const BubbleTailPlacement& tail)
{
    QPainterPath path = glassShape(cardRect(size, tail), cornerRadius);
    path.addPath(tailPath(size, tail));
    // `simplified` merges the card and the overlapping tail into one outline.
    return path.simplified();
}

void SpeechBubbleView::setTail(const BubbleTailPlacement& tail)
{
    if (tail == m_tail)
        return;
    // The margins move only when the tail changes sides; a new tip position only needs a repaint.
    const bool flipped = tail.pointsUp != m_tail.pointsUp;
    m_tail = tail;
    if (flipped) {
        const int tailSide = marginBottom + int(tailHeight) - 1;
        layout()->setContentsMargins(marginX, tail.pointsUp ? tailSide : marginTop, marginX,
                                     tail.pointsUp ? marginTop : tailSide);
    }
    update();
}

QSize SpeechBubbleView::sizeHint() const
{
    const QSize mode = m_modeView ? m_modeView->sizeHint() : QSize();
    // The tail's room is counted once, on whichever side the margins put it.
    return {mode.width() + 2 * marginX, mode.height() + marginTop + marginBottom + int(tailHeight) - 1};
}

void SpeechBubbleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const GlassLayers layers = cardLayers(m_scheme);
    const QRectF card = cardRect(size(), m_tail);
    const QPainterPath tailPath = SpeechBubbleView::tailPath(size(), m_tail);

    paintGlassBackground(p, card, layers, !m_composited);
    // The tail: tint and base without a shadow, then its rim centred on the outline.
    const QColor base = m_composited ? layers.base : QColor(layers.base.rgb());
    if (m_composited)
        p.fillPath(tailPath, layers.tint);
    p.fillPath(tailPath, base);
    if (!m_composited)
        p.fillPath(tailPath, withOpacity(layers.tint, 1.0 - layers.base.alphaF()));
    // The rim gradient spans the card diagonally with the card's rim stops, so the tail's stroke
    // matches the card's rim.
    QLinearGradient rim(card.topLeft(), card.bottomRight());
    rim.setStops(layers.rim);
    paintGlassRim(p, card, layers);
    p.setPen(QPen(QBrush(rim), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tailPath);
}
