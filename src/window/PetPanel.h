#pragma once

#include <QImage>
#include <QWidget>

class PanelWindowHints;
class PanelWindowSystem;
class ScreenGeometry;

// The square floating window that carries the pet: frameless, transparent, above other windows, on every
// workspace, out of the taskbar, never taking the keyboard focus from the user's work. Positions are
// screen points (origin bottom-left of the primary screen, y up). Its content repaints all of it on every
// tick, so the window system's expose events are not wanted, and moves and shapes go the cheapest way the
// window system offers. Main thread only.
class PetPanel : public QWidget
{
    Q_OBJECT
public:
    // `contentRect` in screen points; its size is fixed from then on.
    PetPanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
             PanelWindowSystem& windowSystem);

    // Hosts `view` (reparented), centred in the panel.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }

    // The bottom-left corner in screen points, as last placed.
    QPointF origin() const;
    // Moves the panel without animation; nothing happens when it is already there.
    void setOrigin(QPointF origin);
    // Gives the panel a new fixed size and places it at `origin`, in one request to the window system.
    void setFrame(QPointF origin, QSize size);
    // A panel whose content repaints only when it changes keeps its expose events (set before the first
    // show); by default they are dropped, the content repainting on every tick.
    void setDropsRedundantEvents(bool drops) { m_dropsRedundantEvents = drops; }

    // Cuts the window to the set pixels of `silhouette` (1-bit, see PanelWindowSystem::setWindowShape), its
    // top-left corner at `offset` in the panel; a null silhouette gives back the whole square. Without a
    // compositor the panel shows with nothing of it cut in, for its content to set the first shape.
    void setShape(const QImage& silhouette, QPoint offset);

    // Whether a compositor blends the panel over the desktop (the default); without one every pixel of the
    // window shows, and the panel is cut to what its content draws. Set before the first show and whenever a
    // compositor starts or stops: a shown panel is then drawn again whole, since what lay outside its old
    // shape was never drawn for the window.
    bool isComposited() const { return m_composited; }
    void setComposited(bool composited);

    // Only `region` (points in the panel) takes pointer events; clicks elsewhere reach the windows below.
    // An empty region gives back the whole panel. Kept across hide and show.
    void setInputRegion(const QRegion& region);
    // Click-through: every pointer event goes to the windows below. The window stays where it is, shown.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);

    // Shows the panel on top without activating the application; orderOut() hides it.
    void orderFront();
    void orderOut();

    void setVisible(bool visible) override;

protected:
    // isComposited() has just changed; the panel is drawn again after this.
    virtual void compositingChanged() {}

private:
    ScreenGeometry& m_screen;
    PanelWindowHints& m_hints;
    PanelWindowSystem& m_windowSystem;
    QWidget* m_contentView = nullptr;
    // Where the panel was last put (global top-left); Qt's own record lags behind native moves.
    QPoint m_topLeft;
    bool m_redundantEventsDropped = false;
    bool m_dropsRedundantEvents = true;
    QRegion m_inputRegion;
    bool m_composited = true;
};
