/*
 * Builds the Focus tab as one column: the countdown card, the start, pause and stop controls, the
 * sprint count, the breathing entry or overlay, the calendar agenda and the daily summary. The
 * pomodoro manager's `changed` signal drives `updateTimer`. The view model's breathing flag
 * decides whether the entry or the overlay is shown, and the entry and the overlay only set that
 * flag. `restyle` reapplies colours and texts, each of which ends in `updateTimer`, and then
 * refreshes the three child cards.
 */
#include "FocusTabView.h"

#include "core/localization/L10n.h"
#include "engine/BreathingEngine.h"
#include "engine/PomodoroManager.h"
#include "ui/hud/BreathingOverlay.h"
#include "ui/hud/CalendarAgendaCard.h"
#include "ui/hud/DailySummaryCard.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SoftShadow.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;
using WidgetKit::label;
using WidgetKit::setTextColor;

namespace {

// Every press of the start button begins a focus period of this many minutes.
constexpr qint64 kSprintMinutes = 25;
// Spring response and damping for the fade when the breathing entry and overlay swap.
constexpr double kSwapResponse = 0.25;
constexpr double kSwapDamping = 0.8;

QFont buttonFont()
{
    return ThemeTokens::titleFont(12, Weight::bold);
}

// A control's label: the symbol and the text centred together, the text cut when the button is narrow.
void paintSymbolAndText(QPainter& p, const QRectF& r, const QString& symbol, const QString& text, double spacing,
                        const QColor& ink)
{
    const QFont font = buttonFont();
    const QFontMetricsF metrics(font);
    const double side = 12;
    // The text gets what is left after the 12-wide symbol, the spacing and 12 of margin. At width
    // 100 with spacing 5 that is 71, so a 90-wide text is cut to 71.
    const double textWidth = std::min(metrics.horizontalAdvance(text), r.width() - side - spacing - 12);
    const double left = r.center().x() - (side + spacing + textWidth) / 2;
    Symbols::paint(p, symbol, QRectF(left, r.center().y() - side / 2, side, side), ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + side + spacing, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               TextFit::elided(metrics, text, textWidth + 1));
}

} // namespace

// The countdown: "MM:SS" with every digit in a cell of the same width, so the text keeps still as it ticks.
class FocusTabView::Countdown : public QWidget
{
public:
    explicit Countdown(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusCountdown"));
        // The fixed height is the monospaced font's line height, rounded up.
        setFixedHeight(int(std::ceil(QFontMetricsF(font()).height())));
        // Mouse events pass through to the card underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    static QFont font() { return ThemeTokens::monoFont(34, Weight::bold); }

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void set(const QString& text, const QColor& color)
    {
        // `updateTimer` calls `set` on every manager change, so an unchanged text and colour skips
        // the repaint.
        if (text == m_text && color == m_color)
            return;
        m_text = text;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        p.setPen(m_color);
        WidgetKit::drawFixedDigits(p, QRectF(rect()), m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

// `restyle` runs last because it touches every control built above.
FocusTabView::FocusTabView(const FocusTabSources& sources, const HUDLook& look, QWidget* parent)
    : HUDPage(look, parent), m_sources(sources)
{
    setObjectName(QStringLiteral("focusTab"));
    setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(14);
    column->addWidget(buildTimerCard());
    column->addWidget(buildControls());
    column->addWidget(buildSprintRow());
    m_breathingEntry = buildBreathingEntry();
    column->addWidget(m_breathingEntry);
    m_overlay = new BreathingOverlay(sources.breathing, m_look, this);
    // Closing only clears the view-model flag; the swap back to the entry comes through
    // `isShowingBreathingOverlayChanged`.
    m_overlay->onClose = [this] { m_sources.hud.setIsShowingBreathingOverlay(false); };
    column->addWidget(m_overlay);
    m_agenda = new CalendarAgendaCard(sources.calendar, sources.pet, sources.meetingLinks, sources.clock, m_look, this);
    column->addWidget(m_agenda);
    m_daily = new DailySummaryCard(sources.summary, m_look, this);
    column->addWidget(m_daily);

    connect(&sources.pomodoro, &PomodoroManager::changed, this, &FocusTabView::updateTimer);
    connect(&sources.hud, &HUDViewModel::isShowingBreathingOverlayChanged, this,
            [this](bool shown) { showBreathingOverlay(shown, true); });

    // The initial state is applied without animation.
    showBreathingOverlay(sources.hud.isShowingBreathingOverlay(), false);
    restyle();
}

void FocusTabView::restyle()
{
    applyColors();
    updateTexts();
    m_overlay->refresh();
    m_agenda->refresh();
    m_daily->refresh();
}

QColor FocusTabView::countdownColor(PomodoroState state, ColorScheme scheme)
{
    // Amber while focusing, mint on a break; idle falls through to the scheme's primary colour.
    switch (state) {
    case PomodoroState::focusing:
        return ThemeTokens::amber();
    case PomodoroState::breaking:
        return ThemeTokens::mint();
    case PomodoroState::idle:
        break;
    }
    return ThemeTokens::primary(scheme);
}

QString FocusTabView::statusText(PomodoroState state, AppLanguage language)
{
    switch (state) {
    case PomodoroState::focusing:
        return L10n::focusStatusFocusing(language);
    case PomodoroState::breaking:
        return L10n::focusStatusBreaking(language);
    case PomodoroState::idle:
        break;
    }
    return L10n::focusStatusIdle(language);
}

QString FocusTabView::countdownText() const
{
    return m_countdown->text();
}

QColor FocusTabView::countdownColorNow() const
{
    return m_countdown->color();
}

QWidget* FocusTabView::buildTimerCard()
{
    auto* card = new PaintedWidget(WidgetKit::glassCardPainter(14, &m_look.scheme), this);
    card->setObjectName(QStringLiteral("focusTimerCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(6);
    m_countdown = new Countdown(card);
    column->addWidget(m_countdown);
    m_status = label(QStringLiteral("focusStatus"), ThemeTokens::bodyFont(11), card);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    return card;
}

QWidget* FocusTabView::buildControls()
{
    m_controls = new PaintedWidget(this);
    m_controls->setObjectName(QStringLiteral("focusControls"));
    // The start button's amber shadow lies under the button, outside its own rectangle.
    m_controls->setPainter([this](QPainter& p, const QRectF&) {
        if (!m_start->isVisible())
            return;
        paintSoftShadow(p, QRectF(m_start->geometry()), 9, 6, withOpacity(ThemeTokens::amber(), 0.3), QPointF(0, 2));
    });
    auto* row = new QHBoxLayout(m_controls);
    // Room for the shadow below the buttons.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Button height is the bold title font's line height rounded up plus 18.
    const int height = int(std::ceil(QFontMetricsF(buttonFont()).height())) + 18;
    auto make = [this, height](const char* name) {
        auto* button = new TactileButton(m_controls);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedHeight(height);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };
    m_start = make("focusStartButton");
    m_start->setLabelPainter([this](QPainter& p, const QRectF& r) {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, ThemeTokens::amber());
        fill.setColorAt(1, withOpacity(ThemeTokens::amber(), 0.85));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(glassShape(r, 9));
        strokeInside(p, r, 9, withOpacity(Qt::white, 0.4), 1);
        paintSymbolAndText(p, r, QStringLiteral("play.fill"), m_start->labelText(), 8, Qt::black);
    });
    connect(m_start, &QAbstractButton::clicked, this, [this] { m_sources.pomodoro.startFocus(kSprintMinutes); });

    m_pause = make("focusPauseButton");
    m_pause->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor amber = ThemeTokens::amber();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(amber, 0.18));
        p.drawPath(glassShape(r, 9));
        strokeInside(p, r, 9, withOpacity(amber, 0.4), 1);
        // The symbol is chosen at paint time: play while paused, pause otherwise.
        const QString symbol =
            m_sources.pomodoro.isPaused() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
        paintSymbolAndText(p, r, symbol, m_pause->labelText(), 5, amber);
    });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { m_sources.pomodoro.togglePause(); });

    m_stop = make("focusStopButton");
    m_stop->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor crimson = ThemeTokens::crimson();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(crimson, 0.18));
        p.drawPath(glassShape(r, 9));
        strokeInside(p, r, 9, withOpacity(crimson, 0.4), 1);
        paintSymbolAndText(p, r, QStringLiteral("stop.fill"), m_stop->labelText(), 5, crimson);
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_sources.pomodoro.pauseOrStop(); });

    row->addWidget(m_start);
    // Pause and stop share the row equally; in the idle state the start button is the only visible
    // control.
    row->addWidget(m_pause, 1);
    row->addWidget(m_stop, 1);
    return m_controls;
}

QWidget* FocusTabView::buildSprintRow()
{
    auto* box = new PaintedWidget(WidgetKit::glassCardPainter(9, &m_look.scheme), this);
    box->setObjectName(QStringLiteral("focusSprintRow"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(6);
    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 11, box);
    check->setObjectName(QStringLiteral("focusSprintSymbol"));
    m_sprintLabel = label(QStringLiteral("focusSprintLabel"), ThemeTokens::bodyFont(11), box);
    m_sprintCount = label(QStringLiteral("focusSprintCount"), ThemeTokens::monoFont(12, Weight::bold), box);
    row->addWidget(check);
    row->addWidget(m_sprintLabel);
    row->addStretch(1);
    row->addWidget(m_sprintCount);
    return box;
}

TactileButton* FocusTabView::buildBreathingEntry()
{
    auto* entry = new TactileButton(this);
    entry->setObjectName(QStringLiteral("focusBreathingEntry"));
    const QFont font = ThemeTokens::titleFont(11, Weight::semibold);
    entry->setFixedHeight(int(std::ceil(QFontMetricsF(font).height())) + 14);
    entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wind symbol at left 10, text from 27, and 24 reserved on the right for the chevron drawn at
    // `right - 19`.
    entry->setLabelPainter([this, entry, font](QPainter& p, const QRectF& r) {
        const GlassLayers layers = GlassCard{9}.layers(m_look.scheme);
        paintGlassBackground(p, r, layers);
        paintGlassRim(p, r, layers);
        const double mid = r.center().y();
        Symbols::paint(p, QStringLiteral("wind"), QRectF(r.left() + 10, mid - 5.5, 11, 11), ThemeTokens::mint());
        p.setFont(font);
        p.setPen(ThemeTokens::primary(m_look.scheme));
        const QRectF text(r.left() + 27, r.top(), r.width() - 27 - 24, r.height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   TextFit::elided(QFontMetricsF(font), entry->labelText(), text.width()));
        Symbols::paint(p, QStringLiteral("chevron.right"), QRectF(r.right() - 19, mid - 4.5, 9, 9),
                       ThemeTokens::secondary(m_look.scheme));
    });
    // Setting the flag swaps in the overlay through the view model's signal, and then the
    // breathing engine is started.
    connect(entry, &QAbstractButton::clicked, this, [this] {
        m_sources.hud.setIsShowingBreathingOverlay(true);
        m_sources.breathing.start();
    });
    return entry;
}

void FocusTabView::showBreathingOverlay(bool shown, bool animated)
{
    // Returns when the target state already holds: the overlay's visibility equals `shown` and the
    // entry's is its opposite.
    if (shown == m_overlay->isVisibleTo(this) && shown != m_breathingEntry->isVisibleTo(this))
        return;
    m_breathingEntry->setVisible(!shown);
    m_overlay->setVisible(shown);
    // Only the newly shown widget fades in.
    if (animated)
        WidgetKit::springReveal(shown ? static_cast<QWidget*>(m_overlay) : m_breathingEntry, kSwapResponse,
                                kSwapDamping);
}

void FocusTabView::updateTimer()
{
    const PomodoroManager& pomodoro = m_sources.pomodoro;
    const PomodoroState state = pomodoro.state();
    m_countdown->set(pomodoro.formattedTime(), countdownColor(state, m_look.scheme));
    m_status->setText(statusText(state, m_look.language));
    // Idle shows only the start button; focusing or breaking shows pause and stop instead.
    const bool idle = state == PomodoroState::idle;
    m_start->setVisible(idle);
    m_pause->setVisible(!idle);
    m_stop->setVisible(!idle);
    m_pause->setLabelText(pomodoro.isPaused() ? L10n::resumeButton(m_look.language)
                                              : L10n::pauseButton(m_look.language));
    m_pause->update();
    m_sprintCount->setText(QString::number(pomodoro.totalSessionsCompleted()));
    // Repaints the row so the start button's shadow appears or disappears with it.
    m_controls->update();
}

void FocusTabView::updateTexts()
{
    const AppLanguage language = m_look.language;
    m_start->setLabelText(L10n::startFocus(language));
    m_stop->setLabelText(L10n::stopFocus(language));
    m_sprintLabel->setText(L10n::completedSprints(language));
    m_breathingEntry->setLabelText(L10n::breathingEntry(language));
    m_start->update();
    m_stop->update();
    m_breathingEntry->update();
    // The status line and the pause label also depend on the language, so the timer texts are
    // rewritten as well.
    updateTimer();
}

void FocusTabView::applyColors()
{
    const QColor secondary = ThemeTokens::secondary(m_look.scheme);
    setTextColor(m_status, secondary);
    setTextColor(m_sprintLabel, secondary);
    setTextColor(m_sprintCount, ThemeTokens::primary(m_look.scheme));
    // The sprint symbol is looked up by its object name, since no member keeps it.
    if (auto* check = findChild<SymbolView*>(QStringLiteral("focusSprintSymbol")))
        check->setColor(secondary);
    updateTimer();
    update();
    // Every child is repainted so that painters reading `m_look` pick up the new scheme.
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}
