/*
 * Builds the stretch routine's strip: a progress ring, then a column with the step title in a mint
 * capsule beside the step counter and the instruction below, then skip and cancel buttons.
 * display() pushes one set of routine values into these widgets, and setScheme() recolours them
 * for light or dark. Presses are only forwarded as skipRequested and cancelRequested, not acted on
 * here. The constructor ends by applying the light scheme, so every part has a colour before the
 * owner sets one.
 */
#include "StretchStripView.h"

#include "core/localization/L10n.h"
#include "ui/bubble/BubbleModes.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/ProgressRing.h"
#include "ui/theme/GlassStyles.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/WidgetKit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

StretchStripView::StretchStripView(QWidget* parent) : BubbleModeView(235, 310, parent)
{
    setObjectName(bubbleModeName(BubbleMode::stretchStrip));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);

    m_ring = new ProgressRing(32, 3, this);
    m_ring->setObjectName(QStringLiteral("stretchRing"));
    m_ring->setArcColor(ThemeTokens::mint());
    m_ring->setLabelFont(ThemeTokens::monoFont(9.5, Weight::bold));
    row->addWidget(m_ring, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    m_badge = new PaintedWidget(
        [](QPainter& p, const QRectF& r) { fillCapsule(p, r, withOpacity(ThemeTokens::mint(), 0.2)); }, this);
    // The badge gets its own layout so the title sits inside the painted capsule, with these
    // margins as the capsule's padding around the text.
    auto* badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(5, 1, 5, 2);
    // Parented to the badge rather than the strip, so the title is drawn over the capsule.
    m_title = WidgetKit::label<BubbleText>("stretchTitle", ThemeTokens::badgeFont(8), m_badge);
    m_title->setMaxLines(1);
    badgeRow->addWidget(m_title);
    m_counter = WidgetKit::label<BubbleText>("stretchStep", ThemeTokens::monoFont(8, Weight::bold), this);
    m_counter->setMaxLines(1);
    heading->addWidget(m_badge, 0, Qt::AlignVCenter);
    heading->addWidget(m_counter, 0, Qt::AlignVCenter);
    // The stretch keeps the badge and counter packed to the left instead of spreading across the
    // column.
    heading->addStretch(1);
    column->addLayout(heading);
    m_instruction =
        WidgetKit::label<BubbleText>("stretchInstruction", ThemeTokens::bodyFont(10.5, Weight::medium), this);
    // As many lines as it takes: a two-line cap cut the longer steps mid-sentence.
    m_instruction->setMaxLines(0);
    column->addWidget(m_instruction);
    // Only the text column gets a stretch factor, so it takes any spare width while the ring and
    // buttons keep their natural size.
    row->addLayout(column, 1);
    row->addSpacing(4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    m_skip = BubbleParts::roundButton("stretchSkip", this);
    m_skip->setLabelText(L10n::stretchSkipButton());
    m_skip->setToolTip(L10n::stretchSkipTooltip());
    m_cancel = BubbleParts::roundButton("stretchCancel", this);
    m_cancel->setLabelText(L10n::stretchCancelButton());
    m_cancel->setToolTip(L10n::stretchCancelTooltip());
    buttons->addWidget(m_skip);
    buttons->addWidget(m_cancel);
    row->addLayout(buttons);

    // Clicks are forwarded as signals, leaving the routine's handling to whoever owns the strip.
    connect(m_skip, &QAbstractButton::clicked, this, &StretchStripView::skipRequested);
    connect(m_cancel, &QAbstractButton::clicked, this, &StretchStripView::cancelRequested);
    setScheme(ColorScheme::light);
}

void StretchStripView::display(int secondsRemaining, int stepSeconds, int stepIndex, int stepCount, const QString& title,
                            const QString& instruction)
{
    // The ring is filled by the seconds left out of the step's length; for example, 12 left of a
    // 30-second step with the label "12s".
    m_ring->setCount(secondsRemaining, stepSeconds);
    m_ring->setLabel(QStringLiteral("%1s").arg(secondsRemaining));
    m_title->setText(title);
    // The counter text comes whole from stretchStepCounter, given the step's index and the step
    // count.
    m_counter->setText(stretchStepCounter(stepIndex, stepCount));
    m_instruction->setText(instruction);
}

void StretchStripView::setScheme(ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    m_ring->setLabelColor(ThemeTokens::primary(scheme));
    // The title's ink is chosen by readableInk for mint on the badge's 20% mint fill under the
    // current scheme.
    m_title->setColor(BubbleParts::readableInk(ThemeTokens::mint(), withOpacity(ThemeTokens::mint(), 0.2), scheme));
    m_counter->setColor(ThemeTokens::secondary(scheme));
    m_instruction->setColor(ThemeTokens::primary(scheme));
    // The skip button stays mint in both schemes, while the cancel button follows the scheme: 8%
    // white behind it on dark, 4% black on light.
    BubbleParts::setRoundButtonLook(m_skip, QStringLiteral("forward.fill"), 8, ThemeTokens::mint(),
                                    withOpacity(ThemeTokens::mint(), 0.15));
    BubbleParts::setRoundButtonLook(m_cancel, QStringLiteral("xmark"), 8, ThemeTokens::secondary(scheme),
                                    dark ? withOpacity(Qt::white, 0.08) : withOpacity(Qt::black, 0.04));
}
