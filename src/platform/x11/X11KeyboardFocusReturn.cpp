/*
 * Returns the keyboard focus to the window that had it before one of ours took it, over Qt's own X
 * connection. noteFocusedWindow() records either the EWMH manager's active window or the raw X
 * input focus. returnFocus() consumes that note and, only if our window still holds the input
 * focus, asks the manager to activate the noted window or sets the focus directly. Atoms are
 * interned once at construction, and the focus and properties are read afresh, with a round trip,
 * on each call.
 */
#include "X11KeyboardFocusReturn.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// _NET_ACTIVE_WINDOW's source indication for a pager or taskbar acting for the user.
constexpr uint32_t kSourcePager = 2;

} // namespace

std::unique_ptr<X11KeyboardFocusReturn> X11KeyboardFocusReturn::open()
{
    // Null when there is no QGuiApplication or Qt's platform is not X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    // The first screen's root carries the EWMH properties and receives the activation message.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return std::unique_ptr<X11KeyboardFocusReturn>(new X11KeyboardFocusReturn(connection, root));
}

X11KeyboardFocusReturn::X11KeyboardFocusReturn(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection), m_root(root), m_supportingCheck(atom("_NET_SUPPORTING_WM_CHECK")),
      m_activeWindow(atom("_NET_ACTIVE_WINDOW"))
{}

std::uint32_t X11KeyboardFocusReturn::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    // Falls back to XCB_ATOM_NONE when interning fails.
    const uint32_t value = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

std::optional<std::uint32_t> X11KeyboardFocusReturn::windowProperty(std::uint32_t window, std::uint32_t property) const
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), &error);
    std::free(error);
    std::optional<std::uint32_t> value;
    // Only one 32-bit unit is requested, and it is accepted only if it is typed WINDOW in format
    // 32. An error, such as a destroyed window, leaves the reply null and the result empty.
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

std::uint32_t X11KeyboardFocusReturn::inputFocus() const
{
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const uint32_t focus = reply ? reply->focus : uint32_t(XCB_NONE);
    std::free(reply);
    return focus;
}

std::optional<std::uint32_t> X11KeyboardFocusReturn::managersActiveWindow() const
{
    // The manager counts as live only when the window named on the root names itself in the same
    // property.
    const std::optional<uint32_t> check = windowProperty(m_root, m_supportingCheck);
    // A manager that died leaves the root's property naming a window that is gone.
    if (!check || windowProperty(*check, m_supportingCheck) != check)
        return std::nullopt;
    return windowProperty(m_root, m_activeWindow);
}

void X11KeyboardFocusReturn::noteFocusedWindow(QWindow& ours)
{
    const auto id = uint32_t(ours.winId());
    const uint32_t focus = inputFocus();
    // If our window already has the focus, the earlier note is kept, so a repeated call cannot
    // replace the real previous window with ours.
    if (focus == id)
        return;
    const std::optional<uint32_t> active = managersActiveWindow();
    // An active window of 0 or our own is no place to go back to; in that case the raw input focus
    // is noted instead.
    if (active && *active != XCB_NONE && *active != id)
        m_noted = Noted{*active, true};
    else
        m_noted = Noted{focus, false};
}

void X11KeyboardFocusReturn::returnFocus(QWindow& ours)
{
    // The note is taken even when nothing is done, so one note serves at most one return.
    const std::optional<Noted> noted = std::exchange(m_noted, std::nullopt);
    const auto id = uint32_t(ours.winId());
    // Acting only while the focus is still ours avoids pulling it from a window the user has moved
    // to since.
    if (!noted || inputFocus() != id)
        return;
    if (noted->throughManager) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = noted->window;
        event.type = m_activeWindow;
        // The data is the source, then the timestamp, then our window as the requester's currently
        // active one.
        event.data.data32[0] = kSourcePager;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = id;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        // The window may have gone meanwhile: its error is of no interest.
        std::free(
            xcb_request_check(m_connection, xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                                        noted->window, XCB_CURRENT_TIME)));
    }
    // The client message is only queued until this flush.
    xcb_flush(m_connection);
}
