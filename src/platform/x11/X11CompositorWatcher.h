#pragma once

#include "platform/CompositorWatcher.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

// The owner of the screen's _NET_WM_CM_S<n> selection, followed through XFixes selection events (a new
// owner, the owner's window destroyed, the owner's connection closed) on an X connection of its own: nothing
// is asked again while nothing changes. Where the server lacks XFixes the owner is read once. The connection
// is made at start() and closed at stop(); building the watcher asks the server nothing, and until start()
// it answers composited. Main thread only.
class X11CompositorWatcher final : public CompositorWatcher
{
    Q_OBJECT
public:
    // Watches `displayName` (empty: $DISPLAY) once started.
    explicit X11CompositorWatcher(QByteArray displayName = {}, QObject* parent = nullptr);
    ~X11CompositorWatcher() override;

    bool isCompositing() const override { return m_compositing; }
    // Reads the selection's owner and watches it; without a display the answer stays composited. A change
    // from the answer before start() is announced.
    void start() override;
    void stop() override;
    // Whether the selection is followed (false without a display, or without XFixes once read).
    bool isWatching() const { return m_connection != nullptr; }

private:
    void readEvents();
    void setCompositing(bool compositing);

    QByteArray m_displayName;
    bool m_started = false;
    // Null while not watching.
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_selection = 0;
    // XFixes' first event code.
    std::uint8_t m_firstEvent = 0;
    bool m_compositing = true;
    QSocketNotifier* m_notifier = nullptr;
};
