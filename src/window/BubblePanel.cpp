#include "BubblePanel.h"

#include "ui/bubble/SpeechBubbleView.h"

#include <QPainter>

#include <cmath>

BubblePanel::BubblePanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
                         PanelWindowSystem& windowSystem)
    : PetPanel(contentRect, screen, hints, windowSystem)
{
    setObjectName(QStringLiteral("bubblePanel"));
    setWindowTitle(QStringLiteral("Nookling bubble"));
    // The application is never active, and the bubble's controls explain themselves in tooltips.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setDropsRedundantEvents(false);
}

void BubblePanel::setBubble(SpeechBubbleView* bubble)
{
    m_bubble = bubble;
    setContentView(bubble);
    if (bubble) {
        bubble->setGeometry(rect());
        bubble->setComposited(isComposited());
    }
    m_outlineSize = QSize();
    applyOutline();
}

void BubblePanel::place(QPointF origin, QSize size, const BubbleTailPlacement& tail)
{
    setFrame(origin, size);
    if (m_bubble && m_bubble->size() != size)
        m_bubble->setGeometry(QRect(QPoint(), size));
    if (m_bubble)
        m_bubble->setTail(tail);
    applyOutline();
}

void BubblePanel::applyOutline()
{
    if (!isVisible() || !m_bubble || (m_outlineSize == size() && m_outlineTail == m_bubble->tail()))
        return;
    m_outlineSize = size();
    m_outlineTail = m_bubble->tail();
    const QPainterPath outline = SpeechBubbleView::outline(QSizeF(size()), m_outlineTail);
    setInputRegion(QRegion(outline.toFillPolygon().toPolygon()));
    const bool composited = isComposited();
    m_bubble->setComposited(composited);
    if (composited) {
        setShape(QImage(), QPoint());
        return;
    }
    // Without a compositor every pixel of the window shows: cut it to the card and its tail.
    const double dpr = devicePixelRatioF();
    QImage silhouette((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        p.scale(dpr, dpr);
        p.fillPath(outline, Qt::black);
    }
    QImage mono = silhouette.createAlphaMask().convertToFormat(QImage::Format_MonoLSB);
    mono.setDevicePixelRatio(dpr);
    setShape(mono, QPoint());
}

void BubblePanel::compositingChanged()
{
    // The card's look and the window's shape both change; a hidden panel takes them when it shows.
    m_outlineSize = QSize();
    applyOutline();
}

void BubblePanel::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    PetPanel::setVisible(visible);
    if (showing) {
        m_outlineSize = QSize();
        applyOutline();
    }
}
