#pragma once

#include <QWidget>

class PanelWindowHints;
class ScreenGeometry;

// The square floating window that carries the pet: frameless, transparent, above other windows, on every
// workspace, out of the taskbar, never taking the keyboard focus from the user's work. Positions are
// screen points (origin bottom-left of the primary screen, y up). Main thread only.
class PetPanel : public QWidget
{
    Q_OBJECT
public:
    // `contentRect` in screen points; its size is fixed from then on.
    PetPanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints);

    // Hosts `view` (reparented), centred in the panel.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }

    // The bottom-left corner in screen points.
    QPointF origin() const;
    // Moves the panel without animation; nothing happens when it is already there.
    void setOrigin(QPointF origin);

    // Click-through: every pointer event goes to the windows below. The window stays where it is, shown.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);

    // Shows the panel on top without activating the application; orderOut() hides it.
    void orderFront();
    void orderOut();

    void setVisible(bool visible) override;

private:
    ScreenGeometry& m_screen;
    PanelWindowHints& m_hints;
    QWidget* m_contentView = nullptr;
};
