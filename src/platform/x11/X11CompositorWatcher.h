#pragma once

#include "platform/CompositorWatcher.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

// The owner of the screen's _NET_WM_CM_S<n> selection, followed through XFixes selection events (a new
// owner, the owner's window destroyed, the owner's connection closed) on an X connection of its own: nothing
// is asked again while nothing changes. Where the server lacks XFixes the owner is read once. Main thread only.
class X11CompositorWatcher final : public CompositorWatcher
{
    Q_OBJECT
public:
    // Connects to `displayName` (empty: $DISPLAY). Nothing without a display.
    static std::unique_ptr<X11CompositorWatcher> open(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11CompositorWatcher() override;

    bool isCompositing() const override { return m_compositing; }

private:
    X11CompositorWatcher(xcb_connection_t* connection, std::uint32_t selection, std::uint8_t firstEvent,
                         bool compositing, QObject* parent);
    void readEvents();

    xcb_connection_t* m_connection;
    std::uint32_t m_selection;
    // XFixes' first event code; 0 when the selection is not watched.
    std::uint8_t m_firstEvent;
    bool m_compositing;
    QSocketNotifier* m_notifier = nullptr;
};
