/*
 * Builds a prompt's countdown card: a one-line label on top, then a centred row with the ring and
 * a column holding the status text and a Complete button. display() refreshes the text and ring on
 * each call and reapplies the accent only when it changes. The accent colours the label, the
 * ring's arc and the painted Complete button; setScheme() recolours the scheme-dependent text and
 * then reapplies the accent. A press on Complete is only forwarded as completeRequested.
 */
#include "TimerCardView.h"

#include "core/localization/L10n.h"
#include "ui/bubble/BubbleModes.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/ProgressRing.h"
#include "ui/theme/GlassStyles.h"
#include "ui/widgets/WidgetKit.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

TimerCardView::TimerCardView(QWidget* parent) : BubbleModeView(200, 280, parent)
{
    setObjectName(bubbleModeName(BubbleMode::timerCard));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(8);

    m_label = WidgetKit::label<BubbleText>("timerLabel", ThemeTokens::badgeFont(9), this);
    m_label->setMaxLines(1);
    m_label->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_label);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_ring = new ProgressRing(38, 3.5, this);
    m_ring->setObjectName(QStringLiteral("timerRing"));
    QFont number = ThemeTokens::font(ThemeTokens::FontDesign::rounded, 13, Weight::bold);
    m_ring->setLabelFont(number);
    // The stretches on both sides of the row centre the ring and the status column as one group.
    row->addStretch(1);
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    m_status = WidgetKit::label<BubbleText>("timerStatus", ThemeTokens::bodyFont(11, Weight::medium), this);
    m_status->setMaxLines(1);
    right->addWidget(m_status);
    m_complete = new PaintedButton(this);
    m_complete->setObjectName(QStringLiteral("timerComplete"));
    m_complete->setFocusPolicy(Qt::NoFocus);
    m_complete->setLabelText(L10n::timerCompleteButton());
    const QFont buttonFont = ThemeTokens::bodyFont(9.5, Weight::semibold);
    const QFontMetricsF metrics(buttonFont);
    // Sized to the label's text plus 16 across and 6 down, rounded up; for example, text 50.3 wide
    // with a font height of 12.1 gives 67 by 19. The font must match the one applyAccent paints
    // with, or the text may not fit.
    const QSize buttonSize(int(std::ceil(metrics.horizontalAdvance(m_complete->labelText()) + 16)),
                           int(std::ceil(metrics.height() + 6)));
    m_complete->setPreferredSize(buttonSize);
    m_complete->setFixedSize(buttonSize);
    right->addWidget(m_complete, 0, Qt::AlignLeft);
    row->addLayout(right);
    row->addStretch(1);
    column->addLayout(row);

    connect(m_complete, &QAbstractButton::clicked, this, &TimerCardView::completeRequested);
    // The accent starts as categoryAccentColor for no category, so the setScheme call below has a
    // colour to apply.
    m_accent = categoryAccentColor(std::nullopt);
    setScheme(ColorScheme::light);
}

void TimerCardView::display(qint64 secondsRemaining, qint64 totalSeconds, const std::optional<QString>& label,
                         const QColor& accent)
{
    m_label->setText(label.value_or(L10n::timerDefaultLabel()));
    m_ring->setCount(secondsRemaining, totalSeconds);
    m_ring->setLabel(QString::number(secondsRemaining));
    // Any count at or below zero shows the done status.
    m_status->setText(secondsRemaining > 0 ? L10n::timerRunningStatus() : L10n::timerDoneStatus());
    // Comparing first means the button's painter is rebuilt only when the colour actually changes,
    // not on every countdown call.
    if (accent != m_accent) {
        m_accent = accent;
        applyAccent();
    }
}

void TimerCardView::applyAccent()
{
    m_label->setColor(m_accent);
    m_ring->setArcColor(m_accent, true);
    const QColor accent = m_accent;
    const QFont font = ThemeTokens::bodyFont(9.5, Weight::semibold);
    // The painter holds its own copies of the accent and the font, so a new colour needs a new
    // painter. It draws L10n::timerCompleteButton() on each paint rather than the button's
    // labelText.
    m_complete->setLabelPainter([accent, font](QPainter& p, const QRectF& r) {
        fillCapsule(p, r, withOpacity(accent, 0.15));
        p.setFont(font);
        p.setPen(accent);
        p.drawText(r, Qt::AlignCenter, L10n::timerCompleteButton());
    });
}

void TimerCardView::setScheme(ColorScheme scheme)
{
    m_ring->setLabelColor(ThemeTokens::primary(scheme));
    m_status->setColor(ThemeTokens::primary(scheme));
    applyAccent();
}
