#include "BubblePanel.h"

#include "platform/PanelWindowHints.h"
#include "ui/bubble/SpeechBubbleView.h"

#include <QPainter>

#include <cmath>

BubblePanel::BubblePanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
                         PanelWindowSystem& windowSystem)
    : PetPanel(contentRect, screen, hints, windowSystem), m_hints(hints)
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
        bubble->setComposited(m_hints.isCompositing());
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
    const bool composited = m_hints.isCompositing();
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

void BubblePanel::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    PetPanel::setVisible(visible);
    if (showing) {
        m_outlineSize = QSize();
        applyOutline();
    }
}
