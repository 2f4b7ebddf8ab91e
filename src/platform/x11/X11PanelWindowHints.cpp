/*
 * Marks a window as a floating panel for an EWMH window manager: on every desktop, above others,
 * and left out of taskbars and pagers. An unmapped window gets these as properties, which the
 * manager reads when it takes the window. A visible one gets the same changes as requests to the
 * root window. Each atom is interned on every call, at one round trip per name.
 */
#include "X11PanelWindowHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// EWMH's _NET_WM_DESKTOP value for every desktop.
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
// EWMH's _NET_WM_STATE add action.
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;

// Exactly four names are needed: the mapped branch sends wanted[0] to wanted[3], two per message,
// so a change in count must change both places.
constexpr const char* kPanelStates[] = {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                        "_NET_WM_STATE_SKIP_PAGER"};

} // namespace

std::unique_ptr<X11PanelWindowHints> X11PanelWindowHints::open()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11PanelWindowHints>(new X11PanelWindowHints(x11->connection()));
}

X11PanelWindowHints::X11PanelWindowHints(xcb_connection_t* connection) : m_connection(connection) {}

uint32_t X11PanelWindowHints::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t value = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void X11PanelWindowHints::applyFloatingPanelHints(QWindow& window)
{
    const auto id = xcb_window_t(window.winId());
    const uint32_t netWmState = atom("_NET_WM_STATE");
    const uint32_t netWmDesktop = atom("_NET_WM_DESKTOP");
    std::vector<uint32_t> wanted;
    for (const char* name : kPanelStates)
        wanted.push_back(atom(name));

    // isVisible() stands in for being mapped; a hidden window's properties are read by the manager
    // at its next map.
    if (!window.isVisible()) {
        // Merge with what Qt or anyone else put there; Qt merges its own states the same way on show.
        std::vector<uint32_t> states;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // At most 1024 atoms are read, and the byte length divided by 4 gives the count, so 12
            // bytes hold three states.
            states.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        // A state is appended only when it is absent, so repeated calls add no duplicates.
        for (uint32_t state : wanted)
            if (std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
        // One CARDINAL value is written, the all-desktops value.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
        xcb_flush(m_connection);
        return;
    }

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Each message names our window but goes to the root, where the manager takes
    // substructure-redirected events; the data slots not used stay 0.
    auto send = [&](uint32_t type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    };
    // Two states per message, as the protocol allows.
    send(netWmState, {kNetWmStateAdd, wanted[0], wanted[1], kSourceApplication});
    send(netWmState, {kNetWmStateAdd, wanted[2], wanted[3], kSourceApplication});
    // For the desktop, the all-desktops value comes first and the source indication second.
    send(netWmDesktop, {kAllDesktops, kSourceApplication});
    xcb_flush(m_connection);
}
