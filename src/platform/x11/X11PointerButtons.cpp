/*
 * Answers whether the primary pointer button is down by asking the X server over Qt's own XCB
 * connection. open() takes that connection and the first screen's root. Each query is then a
 * blocking QueryPointer round trip on that root, read from the reply's button mask.
 */
#include "X11PointerButtons.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

std::unique_ptr<X11PointerButtons> X11PointerButtons::open()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return std::unique_ptr<X11PointerButtons>(new X11PointerButtons(connection, root));
}

X11PointerButtons::X11PointerButtons(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection), m_root(root)
{}

std::optional<bool> X11PointerButtons::isPrimaryButtonDown()
{
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    // No reply, for example on a broken connection, means the state is unknown, not that the
    // button is up.
    if (!reply)
        return std::nullopt;
    const bool down = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    // XCB allocates the reply with malloc, so it is released with free once the bit has been read.
    std::free(reply);
    return down;
}
