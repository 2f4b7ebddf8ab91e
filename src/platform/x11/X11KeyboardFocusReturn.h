#pragma once

#include "platform/KeyboardFocusReturn.h"

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

// Over Qt's own X connection. Where an EWMH window manager runs (its _NET_SUPPORTING_WM_CHECK window names
// itself) and has an active window, that window is noted and asked back with _NET_ACTIVE_WINDOW from a
// pager (source 2), which the manager's focus-stealing rules let through; otherwise the X input focus is
// noted and set back directly. Either way only while the X input focus is still on our window.
class X11KeyboardFocusReturn final : public KeyboardFocusReturn
{
public:
    // Nothing when Qt does not run on X11.
    static std::unique_ptr<X11KeyboardFocusReturn> open();

    void noteFocusedWindow(QWindow& ours) override;
    void returnFocus(QWindow& ours) override;

private:
    struct Noted
    {
        std::uint32_t window = 0;
        bool throughManager = false;
    };

    X11KeyboardFocusReturn(xcb_connection_t* connection, std::uint32_t root);
    std::uint32_t atom(const char* name) const;
    // One WINDOW value of `property` on `window`; nothing when it is missing or the window is gone.
    std::optional<std::uint32_t> windowProperty(std::uint32_t window, std::uint32_t property) const;
    std::uint32_t inputFocus() const;
    // The window manager's active window (0 for none); nothing without an EWMH window manager.
    std::optional<std::uint32_t> managersActiveWindow() const;

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint32_t m_supportingCheck;
    std::uint32_t m_activeWindow;
    std::optional<Noted> m_noted;
};
