#pragma once

class QWindow;

// Asks the window manager to treat a floating panel as part of the desktop: on every workspace, above
// normal windows, out of the taskbar and the pager. Main thread only.
class PanelWindowHints
{
public:
    virtual ~PanelWindowHints() = default;

    // `window` must have its native window. Call it before every show: a withdrawn window's state is
    // forgotten by the window manager, and an unmapped window carries its wishes in its own properties.
    virtual void applyFloatingPanelHints(QWindow& window) = 0;

    // Whether a compositing manager draws the desktop. Without one, a window's transparent pixels show
    // as black, so a floating panel has to be cut to its shape.
    virtual bool isCompositing() = 0;
};

// Where there is no window manager to ask (offscreen, tests).
class NoPanelWindowHints final : public PanelWindowHints
{
public:
    void applyFloatingPanelHints(QWindow&) override {}
    bool isCompositing() override { return true; }
};
