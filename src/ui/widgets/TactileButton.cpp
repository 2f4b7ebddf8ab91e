/*
 * A spring drives the press effect: pressed and released send it to 1 and 0, every step repaints,
 * and paintEvent scales and fades the label by the current amount.
 */
#include "TactileButton.h"

#include "ui/theme/SpringAnimation.h"
#include "ui/theme/ThemeTokens.h"

#include <QPainter>

TactileButton::TactileButton(QWidget* parent)
    : PaintedButton(parent), m_press(new SpringAnimation(0.22, 0.72, this)), m_activeTint(ThemeTokens::accent())
{
    m_press->jumpTo(0.0);
    connect(m_press, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->animateTo(1.0); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->animateTo(0.0); });
}

double TactileButton::pressAmount() const
{
    return m_press->value().toDouble();
}

void TactileButton::paintEvent(QPaintEvent*)
{
    const double k = pressAmount();
    QPainter painter(this);
    // Each value moves from full toward its pressed value in proportion to k. At k = 0.5, opacity
    // is 0.94 and scale is 0.98, with the scale taken about the centre.
    painter.setOpacity(1.0 - (1.0 - pressedOpacity) * k);
    const double scale = 1.0 - (1.0 - pressedScale) * k;
    const QPointF c = QRectF(rect()).center();
    painter.translate(c);
    painter.scale(scale, scale);
    painter.translate(-c);
    paintLabel(painter);
}
