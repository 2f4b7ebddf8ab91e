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
// neither identifier nor name is announced. The connection is made at start() and closed at stop(); building
// the watcher asks the server nothing. Main thread only.
class X11ActiveApplicationWatcher final : public ActiveApplicationWatcher
{
    Q_OBJECT
public:
    // Watches `displayName` (empty: $DISPLAY) once started.
    explicit X11ActiveApplicationWatcher(QByteArray displayName = {}, QObject* parent = nullptr);
    ~X11ActiveApplicationWatcher() override;

    // Nothing when no window is active, the active window is ours, or the watcher does not watch.
    std::optional<ActiveApplication> frontmostApplication() const override;
    // Connects and selects the root window's property changes; without a display nothing is ever announced.
    void start() override;
    void stop() override;
    bool isWatching() const { return m_connection != nullptr; }

    // The program behind a process: the file name of its executable, else its (possibly cut) command name.
    static std::optional<QString> programName(qint64 pid);

private:
    void readEvents();
    void activeWindowChanged();
    // The active window, 0 when there is none.
    std::uint32_t activeWindow() const;
    std::optional<qint64> windowPid(std::uint32_t window) const;
    ActiveApplication describe(std::uint32_t window, std::optional<qint64> pid) const;

    QByteArray m_displayName;
    // Null while not watching.
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_activeWindowAtom = 0;
    std::uint32_t m_pidAtom = 0;
    QSocketNotifier* m_notifier = nullptr;
    // The active window last seen, ours included, so a repeated notice for it announces nothing.
    std::uint32_t m_lastActive = 0;
};
