#pragma once

#include "platform/ActiveApplicationWatcher.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

// The application of the window manager's active window (_NET_ACTIVE_WINDOW on the root), watched through an
// X connection of its own, so selecting property changes on the root leaves Qt's event mask alone. The
// identifier is the window's WM_CLASS class (else its instance); the name is the program of its _NET_WM_PID
// (the file name of /proc/PID/exe). Our own windows are passed over: activating one changes nothing. When
// no window is active (the desktop, or a Wayland-native application under XWayland) an application with
// neither identifier nor name is announced. Main thread only.
class X11ActiveApplicationWatcher final : public ActiveApplicationWatcher
{
    Q_OBJECT
public:
    // Connects to `displayName` (empty: $DISPLAY). Nothing without a display.
    static std::unique_ptr<X11ActiveApplicationWatcher> open(const QByteArray& displayName = {},
                                                             QObject* parent = nullptr);
    ~X11ActiveApplicationWatcher() override;

    // Nothing when no window is active or the active window is ours.
    std::optional<ActiveApplication> frontmostApplication() const override;

    // The program behind a process: the file name of its executable, else its (possibly cut) command name.
    static std::optional<QString> programName(qint64 pid);

private:
    X11ActiveApplicationWatcher(xcb_connection_t* connection, std::uint32_t root, std::uint32_t activeWindowAtom,
                                std::uint32_t pidAtom, QObject* parent);
    void readEvents();
    void activeWindowChanged();
    // The active window, 0 when there is none.
    std::uint32_t activeWindow() const;
    std::optional<qint64> windowPid(std::uint32_t window) const;
    ActiveApplication describe(std::uint32_t window, std::optional<qint64> pid) const;

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint32_t m_activeWindowAtom;
    std::uint32_t m_pidAtom;
    QSocketNotifier* m_notifier = nullptr;
    // The active window last seen, ours included, so a repeated notice for it announces nothing.
    std::uint32_t m_lastActive = 0;
};
