/*
 * Two painted widgets: PaintedWidget hands its whole rectangle to its owner's painter, and
 * SymbolView draws one named symbol centred in a square.
 */
#include "PaintedWidget.h"

#include "ui/theme/Symbols.h"

#include <QPainter>

#include <cmath>

void PaintedWidget::paintEvent(QPaintEvent*)
{
    // Without a painter nothing is drawn here, but child widgets still paint.
    if (!m_painter)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_painter(painter, QRectF(rect()));
}

SymbolView::SymbolView(const QString& name, double points, QWidget* parent)
    : QWidget(parent), m_name(name), m_points(points)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The side is rounded up so the symbol fits: 13.5 points gives a 14 by 14 widget.
    const int side = int(std::ceil(points));
    setFixedSize(side, side);
}

void SymbolView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    const int side = int(std::ceil(m_points));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, 0);
    const QRectF symbol(box.center() - QPointF(m_points / 2, m_points / 2), QSizeF(m_points, m_points));
    Symbols::paint(painter, m_name, symbol, m_color);
}
