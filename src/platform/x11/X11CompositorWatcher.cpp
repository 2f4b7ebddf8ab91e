#include "X11CompositorWatcher.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

bool hasOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// Selection events from now on; XFixes' first event code, or 0 where the server lacks the extension.
uint8_t watchSelection(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection)
{
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return 0;
    // The version must be told before any other request of the extension.
    const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return 0;
    const uint32_t mask = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
    const XcbReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_xfixes_select_selection_input_checked(connection, root, selection, mask)));
    return error ? 0 : xfixes->first_event;
}

} // namespace

X11CompositorWatcher::X11CompositorWatcher(QByteArray displayName, QObject* parent)
    : CompositorWatcher(parent), m_displayName(std::move(displayName))
{}

X11CompositorWatcher::~X11CompositorWatcher()
{
    stop();
}

void X11CompositorWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    int screen = 0;
    xcb_connection_t* connection =
        xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()), nullptr));
    if (!atom || !screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    // Watched first, then read: a change in between is announced.
    const uint8_t firstEvent = watchSelection(connection, screens.data->root, atom->atom);
    const bool compositing = hasOwner(connection, atom->atom);
    if (!firstEvent) {
        // Nothing will be announced: the connection is not needed any more.
        xcb_disconnect(connection);
        setCompositing(compositing);
        return;
    }
    m_connection = connection;
    m_selection = atom->atom;
    m_firstEvent = firstEvent;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11CompositorWatcher::readEvents);
    setCompositing(compositing);
    // Replies read so far may have queued events that the notifier will not announce.
    if (m_connection)
        readEvents();
}

void X11CompositorWatcher::stop()
{
    m_started = false;
    if (!m_connection)
        return;
    // Stopping may come from a handler of the notifier's own signal.
    m_notifier->setEnabled(false);
    std::exchange(m_notifier, nullptr)->deleteLater();
    xcb_disconnect(std::exchange(m_connection, nullptr));
}

void X11CompositorWatcher::setCompositing(bool compositing)
{
    if (compositing == m_compositing)
        return;
    m_compositing = compositing;
    Q_EMIT compositingChanged(compositing);
}

void X11CompositorWatcher::readEvents()
{
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
                changed |= notify->selection == m_selection;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            m_notifier->setEnabled(false);
            return;
        }
        if (!changed)
            return;
        // Asked afresh rather than taken from the events: a burst (a compositor replaced, or one that crashed
        // and came back) ends in the owner there is now. Events read with the reply are looked at next.
        setCompositing(hasOwner(m_connection, m_selection));
        // A handler may have stopped the watcher.
        if (!m_connection)
            return;
    }
}
