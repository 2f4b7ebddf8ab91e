#pragma once

#include "window/PetPanel.h"

#include "ui/bubble/SpeechBubbleView.h"

#include <QPainterPath>


// The floating panel of the speech bubble: a pet panel of the bubble's size that repaints only on change,
// shows tooltips although the application is never active, never takes the focus, and lets clicks on its
// transparent margins through (only the card and its tail take them; without a compositor only they show).
// Main thread only.
class BubblePanel : public PetPanel
{
    Q_OBJECT
public:
    BubblePanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
                PanelWindowSystem& windowSystem);

    // Hosts the bubble (reparented) over the whole panel.
    void setBubble(SpeechBubbleView* bubble);
    SpeechBubbleView* bubble() const { return m_bubble; }

    // Sizes and places the panel, points the bubble's tail, then fits the input region and the shape to the
    // bubble's outline.
    void place(QPointF origin, QSize size, const BubbleTailPlacement& tail = {});

    void setVisible(bool visible) override;

protected:
    void compositingChanged() override;

private:
    void applyOutline();

    SpeechBubbleView* m_bubble = nullptr;
    QSize m_outlineSize;
    BubbleTailPlacement m_outlineTail;
};
