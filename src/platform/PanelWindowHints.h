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
};

// Where there is no window manager to ask (offscreen, tests).
class NoPanelWindowHints final : public PanelWindowHints
{
public:
    void applyFloatingPanelHints(QWindow&) override {}
};
