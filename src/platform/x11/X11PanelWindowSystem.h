#pragma once

#include "platform/PanelWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include <xcb/xproto.h>

struct xcb_connection_t;

// The X11 way, on Qt's own X connection so the requests keep their order with Qt's drawing: a move is one
// ConfigureWindow, a shape is one ShapeRectangles request (X Shape extension, bounding shape), and an
// application-wide native event filter drops, for the windows that asked for it and while Qt has them
// exposed, their Expose events and the ConfigureNotify events that report exactly the position last asked
// for at an unchanged size.
//
// A move is sent in a later turn of the event loop's posted events, after a repaint posted in the same turn,
// so that the new position and the new picture reach the server together.
//
// A reparenting window manager copies a client's shape to its frame only once it has read the change, and
// meanwhile the frame's own background shows black where the pet just was. So a window this class knows
// (from either call) whose frame is exactly as large as the window has the frame cut in the same breath.
class X11PanelWindowSystem final : public PanelWindowSystem, private QAbstractNativeEventFilter
{
public:
    // Nothing when Qt does not run on X11.
    static std::unique_ptr<X11PanelWindowSystem> open();
    ~X11PanelWindowSystem() override;

    bool moveWindow(QWindow& window, QPoint topLeft) override;
    // Not done (Qt's mask takes over) when the server lacks the Shape extension.
    bool setWindowShape(QWindow& window, const QImage& silhouette, QPoint offset) override;
    bool setInputRegion(QWindow& window, const QRegion& region) override;
    bool dropRedundantEvents(QWindow& window) override;

private:
    class Flusher;
    struct Known
    {
        QPointer<QWindow> window;
        bool quiet = false;
        // The top-left corner last asked for, in device pixels.
        QPoint requested{INT_MIN, INT_MIN};
        // The window manager's frame (0 while the window is the root's child), and whether it holds nothing
        // but the window.
        uint32_t frame = 0;
        bool frameChecked = false;
        bool frameIsBare = false;
        // The input region last set, in device pixels; empty for the whole window. A reparenting window
        // manager passes on to its frame only a region set while it has the window; the frame would
        // otherwise take the clicks beside it.
        std::vector<xcb_rectangle_t> inputRects;
        bool hasInputRegion = false;
        // When the server was last asked to stop sending the window's exposes.
        QElapsedTimer exposuresStopped;
    };

    X11PanelWindowSystem(xcb_connection_t* connection, bool hasShape);
    Known& know(QWindow& window);
    void flushSoon();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool isBareFrame(uint32_t window, uint32_t frame) const;
    void stopExposures(uint32_t window);
    // The window's input region on its frame too, when the frame holds nothing but the window.
    void applyInputRegionToFrame(uint32_t window, const Known& known);

    xcb_connection_t* m_connection;
    uint32_t m_root;
    bool m_hasShape;
    QHash<uint32_t, Known> m_windows;
    std::unique_ptr<Flusher> m_flusher;
};
