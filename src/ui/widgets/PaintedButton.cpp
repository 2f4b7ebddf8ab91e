/*
 * Buttons whose whole look comes from an owner's painter. The label text is stored as given and
 * handed to QAbstractButton escaped, and each paint runs the painter over the full rectangle, then
 * adds a rounded accent ring while the button has keyboard focus.
 */
#include "PaintedButton.h"

#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/TextSafety.h"

#include <QPainter>

#include <algorithm>

PaintedButton::PaintedButton(QWidget* parent) : QAbstractButton(parent)
{
    // Reachable with Tab; a click does not take the focus from the text field.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void PaintedButton::setLabelPainter(LabelPainter painter)
{
    m_painter = std::move(painter);
    update();
}

void PaintedButton::setLabelText(const QString& text)
{
    // An unchanged text returns early, which spares a repaint and an accessible-name update.
    if (text == m_labelText)
        return;
    m_labelText = text;
    setText(escapeAmpersands(text));
    setAccessibleName(text);
    update();
}

void PaintedButton::setPreferredSize(QSize size)
{
    m_preferredSize = size;
    updateGeometry();
}

void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLabel(painter);
}

void PaintedButton::paintLabel(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_painter)
        m_painter(painter, QRectF(rect()));
    if (hasFocus()) {
        painter.setPen(QPen(ThemeTokens::withOpacity(ThemeTokens::accent(), 0.8), 1.5));
        painter.setBrush(Qt::NoBrush);
        const double r = std::min(width(), height()) / 2.0;
        // The rect is inset by half the 1.5 pen so the stroke stays inside the button. The radius
        // is half the shorter side, capped at 12: a 100 by 30 button gets 12.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), std::min(r, 12.0),
                                std::min(r, 12.0));
    }
}
