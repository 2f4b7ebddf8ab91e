/*
 * Sizes a bubble mode from its layout and provides the round buttons and ink colours the modes
 * share. The width is the layout's natural width clamped to the mode's bounds. The height is then
 * asked of the layout for that width, so a narrower mode can be taller.
 */
#include "BubbleModeView.h"

#include "ui/theme/Symbols.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>

BubbleModeView::BubbleModeView(int minWidth, int maxWidth, QWidget* parent)
    : QWidget(parent), m_minWidth(minWidth), m_maxWidth(maxWidth)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width set, parent layouts ask heightForWidth instead of using one fixed
    // height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize BubbleModeView::sizeHint() const
{
    int w = layout() ? layout()->sizeHint().width() : 0;
    // Example: layout width 300, minimum 200, maximum 260 gives 260; a maximum of 0 keeps 300.
    w = std::max(m_minWidth, w);
    if (m_maxWidth > 0)
        w = std::min(m_maxWidth, w);
    return {w, heightForWidth(w)};
}

QSize BubbleModeView::minimumSizeHint() const
{
    // The minimum is the lower width bound and the layout's own minimum height.
    return {m_minWidth, layout() ? layout()->minimumSize().height() : 0};
}

int BubbleModeView::heightForWidth(int width) const
{
    if (!layout())
        return 0;
    // A layout without height-for-width gives its hinted height, whatever the width.
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
}

namespace BubbleParts {

PaintedButton* roundButton(const char* objectName, QWidget* parent)
{
    auto* button = new PaintedButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // The bubble never takes the keyboard from the user's work.
    button->setFocusPolicy(Qt::NoFocus);
    // A fixed size and a matching preferred size keep the disc exactly 20 by 20.
    button->setFixedSize(20, 20);
    button->setPreferredSize(QSize(20, 20));
    return button;
}

QColor readableInk(const QColor& ink, const QColor& fill, ColorScheme scheme)
{
    // The card is the window colour its glass is made of, tinted and seen through a little: a margin over
    // 4.5:1 keeps the text readable on what it really shows.
    QColor solid = fill;
    solid.setAlphaF(1);
    // The opaque fill is blended over the scheme's window colour by the fill's own alpha, and the
    // ink is checked at 5:1 against that blend.
    const QColor under = ThemeTokens::mix(ThemeTokens::window(scheme), solid, fill.alphaF());
    return ThemeTokens::readableOn(ink, under, 5.0);
}

void setRoundButtonLook(PaintedButton* button, const QString& symbol, double symbolPoints, const QColor& symbolColor,
                        const QColor& disc)
{
    // Captured by value, so the painter keeps the look after the caller's arguments are gone.
    button->setLabelPainter([symbol, symbolPoints, symbolColor, disc](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(r);
        // Example: a 20 by 20 rect at the origin with symbolPoints 10 gives a 10 by 10 icon at
        // (5,5), centred on the disc.
        const QRectF icon(r.center() - QPointF(symbolPoints / 2, symbolPoints / 2), QSizeF(symbolPoints, symbolPoints));
        Symbols::paint(p, symbol, icon, symbolColor);
    });
}

} // namespace BubbleParts
