#pragma once

#include "platform/PanelWindowHints.h"

#include <cstdint>
#include <memory>

struct xcb_connection_t;

// The EWMH way, on Qt's own X connection so the requests keep their order with Qt's map: an unmapped
// window gets _NET_WM_STATE (sticky, above, skip taskbar and pager, merged with what is there) and
// _NET_WM_DESKTOP "all"; a mapped one gets the same as client messages to the root window.
class X11PanelWindowHints final : public PanelWindowHints
{
public:
    // Nothing when Qt does not run on X11.
    static std::unique_ptr<X11PanelWindowHints> open();

    void applyFloatingPanelHints(QWindow& window) override;

private:
    explicit X11PanelWindowHints(xcb_connection_t* connection);
    uint32_t atom(const char* name) const;

    xcb_connection_t* m_connection;
};
