/*
 * Tracks the X window manager's active window over a private XCB connection and turns its changes
 * into applicationActivated notices. start() connects, interns the atoms, selects property changes
 * on the root window and hooks the connection's socket to a QSocketNotifier. readEvents drains
 * queued events; when any touched _NET_ACTIVE_WINDOW on the root, activeWindowChanged rereads the
 * property and describes the new window through windowPid, describe and programName. m_lastActive
 * holds the last window seen so repeats are dropped, and frontmostApplication waits for the
 * server's replies on each call. stop() closes the connection and resets that state.
 */
#include "X11ActiveApplicationWatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
// XCB replies and events are allocated with malloc and released with free; XcbReply owns one that
// way.
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Gives XCB_ATOM_NONE when the server sends no reply; only_if_exists is 0, so the server creates
// the atom when it lacks it.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads at most `longs` 32-bit units from offset 0 and does not delete the property; a null result
// means the request failed.
XcbReply<xcb_get_property_reply_t> readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                xcb_atom_t type, uint32_t longs)
{
    return XcbReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr));
}

} // namespace

X11ActiveApplicationWatcher::X11ActiveApplicationWatcher(QByteArray displayName, QObject* parent)
    : ActiveApplicationWatcher(parent), m_displayName(std::move(displayName))
{}

X11ActiveApplicationWatcher::~X11ActiveApplicationWatcher()
{
    stop();
}

void X11ActiveApplicationWatcher::start()
{
    if (m_connection)
        return;
    // xcb_connect returns a connection object even when it fails, so the error is checked and that
    // object is still disconnected.
    xcb_connection_t* connection =
        xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    // Only the first screen's root is watched.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t active = internAtom(connection, "_NET_ACTIVE_WINDOW");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Checked, so a refused event selection shows up now rather than as a later error event.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
    if (error || active == XCB_ATOM_NONE) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = root;
    m_activeWindowAtom = active;
    m_pidAtom = internAtom(connection, "_NET_WM_PID");
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ActiveApplicationWatcher::readEvents);
    // Seeded, so a first notice for the window that is already active announces nothing.
    m_lastActive = activeWindow();
    // Replies read so far may have queued events that the notifier will not announce.
    readEvents();
}

void X11ActiveApplicationWatcher::stop()
{
    if (!m_connection)
        return;
    // Stopping may come from a handler of the notifier's own signal.
    m_notifier->setEnabled(false);
    std::exchange(m_notifier, nullptr)->deleteLater();
    xcb_disconnect(std::exchange(m_connection, nullptr));
    m_lastActive = 0;
}

std::optional<ActiveApplication> X11ActiveApplicationWatcher::frontmostApplication() const
{
    if (!m_connection)
        return std::nullopt;
    const xcb_window_t window = activeWindow();
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::optional<qint64> pid = windowPid(window);
    if (pid == QCoreApplication::applicationPid())
        return std::nullopt;
    return describe(window, pid);
}

void X11ActiveApplicationWatcher::readEvents()
{
    bool activeChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client; masking it keeps those as well.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            activeChanged |= notify->window == m_root && notify->atom == m_activeWindowAtom;
        }
        std::free(event);
    }
    // A broken connection would keep the socket readable; disabling the notifier ends that loop,
    // while the watcher stays connected until stop().
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    // A burst of notices is read once.
    if (activeChanged)
        activeWindowChanged();
}

void X11ActiveApplicationWatcher::activeWindowChanged()
{
    const xcb_window_t window = activeWindow();
    // Compared before the check for our own window, so going from A to our window and back to A
    // announces A again.
    if (window == m_lastActive)
        return;
    m_lastActive = window;
    if (window == XCB_WINDOW_NONE) {
        Q_EMIT applicationActivated(ActiveApplication{});
        return;
    }
    const std::optional<qint64> pid = windowPid(window);
    // Touching the pet must not change what the user works in.
    if (pid == QCoreApplication::applicationPid())
        return;
    Q_EMIT applicationActivated(describe(window, pid));
}

std::uint32_t X11ActiveApplicationWatcher::activeWindow() const
{
    const auto reply = readProperty(m_connection, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 1);
    // Anything other than a single 32-bit WINDOW value, such as a missing property or a type
    // mismatch, counts as no active window.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

std::optional<qint64> X11ActiveApplicationWatcher::windowPid(std::uint32_t window) const
{
    if (m_pidAtom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto reply = readProperty(m_connection, window, m_pidAtom, XCB_ATOM_CARDINAL, 1);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const uint32_t pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

ActiveApplication X11ActiveApplicationWatcher::describe(std::uint32_t window, std::optional<qint64> pid) const
{
    ActiveApplication application;
    // WM_CLASS is "instance\0class\0"; either may be missing.
    const auto wmClass = readProperty(m_connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
    if (wmClass && wmClass->format == 8) {
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(wmClass.get())),
                               xcb_get_property_value_length(wmClass.get()));
        // For "xterm\0XTerm\0" the parts are xterm, XTerm and an empty one; the class XTerm is
        // taken.
        const QList<QByteArray> parts = value.split('\0');
        const QByteArray instance = parts.value(0);
        const QByteArray cls = parts.value(1);
        if (!cls.isEmpty())
            application.identifier = QString::fromLocal8Bit(cls);
        else if (!instance.isEmpty())
            application.identifier = QString::fromLocal8Bit(instance);
    }
    if (pid)
        application.name = programName(*pid);
    return application;
}

std::optional<QString> X11ActiveApplicationWatcher::programName(qint64 pid)
{
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    // symLinkTarget is empty when the link cannot be read.
    QString target = QFileInfo(process + QStringLiteral("/exe")).symLinkTarget();
    // A program replaced while it runs still names its old file.
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    // With " (deleted)" chopped (exactly its ten characters), this is the executable's file name,
    // or empty when the link gave nothing.
    QString name = QFileInfo(target).fileName();
    if (name.isEmpty()) {
        // Another user's process: its command name is readable, cut at 15 characters.
        QFile comm(process + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            name = QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    if (name.isEmpty())
        return std::nullopt;
    return name;
}
