/*
 * Moves, shapes and sets the input region of panel windows on Qt's X connection, and hides from Qt
 * the X events those changes cause. Every window touched gets an entry keyed by its X id, holding
 * the requested position, its input rectangles in device pixels and the window-manager frame it
 * sits in. The native event filter keeps the frame up to date. Once dropRedundantEvents() has
 * flagged a window, the filter uses its entry to swallow exposes and the notices of our own moves.
 * A frame exactly the window's size is shaped along with it. Moves are flushed by a low-priority
 * posted event, and input changes right away.
 */
#include "X11PanelWindowSystem.h"

#include "platform/SilhouetteBands.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <vector>

// Sends what Qt's connection holds when its event comes: posted below Qt's repaint requests, it is
// delivered after a repaint asked for in the same turn, whose own flush then carries the move along.
class X11PanelWindowSystem::Flusher final : public QObject
{
public:
    explicit Flusher(xcb_connection_t* connection) : m_connection(connection) {}

    // One below Qt::LowEventPriority, so the flush runs after posted events at low priority or
    // higher.
    static constexpr int priority = Qt::LowEventPriority - 1;
    bool isPending() const { return m_pending; }
    void post()
    {
        // Set before posting, so flushSoon() queues at most one event until it is handled.
        m_pending = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), priority);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Cleared before the flush, so a move made from now on posts a new event.
        m_pending = false;
        xcb_flush(m_connection);
        return true;
    }

private:
    xcb_connection_t* m_connection;
    bool m_pending = false;
};

std::unique_ptr<X11PanelWindowSystem> X11PanelWindowSystem::open()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    // Without the Shape extension, the shape and input-region calls return false.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return std::unique_ptr<X11PanelWindowSystem>(new X11PanelWindowSystem(connection, shape && shape->present));
}

// The first screen's root tells an unmanaged window apart: being reparented to it means no frame.
X11PanelWindowSystem::X11PanelWindowSystem(xcb_connection_t* connection, bool hasShape)
    : m_connection(connection), m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
      m_hasShape(hasShape), m_flusher(std::make_unique<Flusher>(connection))
{
    // The filter stays installed for the object's life, and the destructor removes it only while
    // the application still exists.
    qGuiApp->installNativeEventFilter(this);
}

X11PanelWindowSystem::~X11PanelWindowSystem()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

// Creates a default entry on first use and refreshes the QWindow pointer, so the filter can find
// the window by its id.
X11PanelWindowSystem::Known& X11PanelWindowSystem::know(QWindow& window)
{
    Known& known = m_windows[uint32_t(window.winId())];
    known.window = &window;
    return known;
}

bool X11PanelWindowSystem::moveWindow(QWindow& window, QPoint topLeft)
{
    // Qt's global coordinates are device-independent; the server's are device pixels.
    const qreal ratio = window.devicePixelRatio();
    // Each axis is rounded on its own: (100, 50) at ratio 1.5 gives (150, 75). That value is
    // stored so the filter can recognise the matching notice.
    const QPoint pixels(int(std::lround(topLeft.x() * ratio)), int(std::lround(topLeft.y() * ratio)));
    know(window).requested = pixels;
    const int32_t position[] = {pixels.x(), pixels.y()};
    xcb_configure_window(m_connection, xcb_window_t(window.winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         position);
    // No flush here: the moves of one turn leave together at the posted flush, or earlier with
    // Qt's own.
    flushSoon();
    return true;
}

void X11PanelWindowSystem::flushSoon()
{
    if (!m_flusher->isPending())
        m_flusher->post();
}

bool X11PanelWindowSystem::setWindowShape(QWindow& window, const QImage& silhouette, QPoint offset)
{
    if (!m_hasShape)
        return false;
    Known& known = know(window);
    const auto id = xcb_window_t(window.winId());
    // Checked on the first shape after the window manager took the window, once it has settled the frame.
    if (known.frame && !known.frameChecked) {
        known.frameChecked = true;
        known.frameIsBare = isBareFrame(id, known.frame);
    }
    // A 0 slot is skipped, so an unmanaged or decorated window shapes only itself.
    const xcb_window_t targets[] = {known.frameIsBare ? known.frame : 0, id};
    // A null image removes the bounding shape from the window and from a bare frame.
    if (silhouette.isNull()) {
        for (xcb_window_t target : targets)
            if (target)
                xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, target, 0, 0, XCB_NONE);
        return true;
    }
    const qreal ratio = window.devicePixelRatio();
    const QPoint pixelOffset(int(std::lround(offset.x() * ratio)), int(std::lround(offset.y() * ratio)));
    // The scale maps silhouette pixels to device pixels, so a 2x image on a 1x window gives 0.5.
    const QList<QRect> bands = silhouetteBands(silhouette, ratio / silhouette.devicePixelRatio(), pixelOffset);
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(std::size_t(bands.size()));
    for (const QRect& r : bands)
        rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    // The rectangles are declared YX-banded, so the bands must come sorted in that order.
    for (xcb_window_t target : targets)
        if (target)
            xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                                 target, 0, 0, uint32_t(rects.size()), rects.data());
    return true;
}

bool X11PanelWindowSystem::setInputRegion(QWindow& window, const QRegion& region)
{
    if (!m_hasShape)
        return false;
    const auto id = xcb_window_t(window.winId());
    Known& known = know(window);
    known.inputRects.clear();
    // Recorded so that a later reparent knows whether to set the input region again.
    known.hasInputRegion = !region.isEmpty();
    if (region.isEmpty()) {
        // Removing the input shape gives the window back the server's default input area.
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
        applyInputRegionToFrame(id, known);
        xcb_flush(m_connection);
        return true;
    }
    const qreal ratio = window.devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(std::size_t(region.rectCount()));
    for (const QRect& r : region) {
        // Both edges are rounded and the size is taken between them, so neighbours stay flush. At
        // ratio 1.5, x 0–1 and x 1–2 become pixels 0–1 and 2–2, with no gap and no overlap.
        const QRect px(QPoint(int(std::lround(r.x() * ratio)), int(std::lround(r.y() * ratio))),
                       QPoint(int(std::lround((r.x() + r.width()) * ratio)) - 1,
                              int(std::lround((r.y() + r.height()) * ratio)) - 1));
        rects.push_back({int16_t(px.x()), int16_t(px.y()), uint16_t(px.width()), uint16_t(px.height())});
    }
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         uint32_t(rects.size()), rects.data());
    // Kept in device pixels, so a reparent can apply them again without the QRegion.
    known.inputRects = std::move(rects);
    applyInputRegionToFrame(id, known);
    xcb_flush(m_connection);
    return true;
}

void X11PanelWindowSystem::applyInputRegionToFrame(uint32_t window, const Known& known)
{
    // The geometry is read afresh each time, with two round trips, because the manager may have
    // resized the frame since.
    if (!known.frame || !isBareFrame(window, known.frame))
        return;
    if (!known.hasInputRegion) {
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, known.frame, 0, 0, XCB_NONE);
        return;
    }
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         known.frame, 0, 0, uint32_t(known.inputRects.size()), known.inputRects.data());
}

bool X11PanelWindowSystem::dropRedundantEvents(QWindow& window)
{
    // Only flags the window; nativeEventFilter does the dropping, and true reports that this is
    // supported.
    know(window).quiet = true;
    return true;
}

bool X11PanelWindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Exits early when no window is known or the event does not come from xcb; the 0x7f mask
    // removes the sent-by-a-client bit.
    if (m_windows.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_EXPOSE: {
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        const auto it = m_windows.find(expose->window);
        // Qt takes a window as shown from its map notice; an expose while it is not shown is left to Qt.
        if (it == m_windows.end() || !it->quiet || !it->window || !it->window->isExposed())
            return false;
        // Better still, the server need not send them: every shape change of a window that is not composited
        // exposes its new pixels. Qt sets the window's event mask again when its flags change, so this
        // is repeated when exposes come back, at most once a second.
        if (expose->count == 0 && (!it->exposuresStopped.isValid() || it->exposuresStopped.elapsed() > 1000)) {
            // Done only on the last expose of a series (count 0), so there is one round trip per
            // burst.
            stopExposures(expose->window);
            it->exposuresStopped.start();
        }
        return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        const auto it = m_windows.constFind(configure->window);
        // Requiring event to equal window keeps the window's own notices and skips those its
        // parent gets about it.
        if (it == m_windows.cend() || !it->quiet || !it->window || !it->window->isExposed() ||
            configure->event != configure->window)
            return false;
        // Both the window manager's notice (root coordinates) and, without one, the server's own report
        // our move; anything else (a resize, a move by someone else, a reparenting) goes to Qt.
        const qreal ratio = it->window->devicePixelRatio();
        // The current size in device pixels: a 200x100 window at ratio 1.5 is 300x150. A notice
        // with any other size is a resize and goes to Qt.
        const QSize size(int(std::lround(it->window->width() * ratio)), int(std::lround(it->window->height() * ratio)));
        return QPoint(configure->x, configure->y) == it->requested &&
               QSize(configure->width, configure->height) == size;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        const auto it = m_windows.find(reparent->window);
        if (it != m_windows.end() && reparent->event == reparent->window) {
            // A parent other than the root is taken as the manager's frame; the root means the
            // window is unmanaged again.
            it->frame = reparent->parent == m_root ? 0 : reparent->parent;
            // Whether the frame is bare is decided on the next shape, after the manager has sized
            // the new frame.
            it->frameChecked = false;
            it->frameIsBare = false;
            if (it->hasInputRegion) {
                // Set again once a window manager has the window: one set before it took the window is not
                // copied to its frame, and its own later fitting of the frame undoes ours.
                if (it->frame)
                    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                                         XCB_CLIP_ORDERING_UNSORTED, reparent->window, 0, 0,
                                         uint32_t(it->inputRects.size()), it->inputRects.data());
                applyInputRegionToFrame(reparent->window, *it);
                xcb_flush(m_connection);
            }
        }
        // Qt still receives every reparent notice.
        return false;
    }
    default:
        return false;
    }
}

void X11PanelWindowSystem::stopExposures(uint32_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    if (!attributes)
        return;
    // your_event_mask is this connection's mask, which is Qt's own. Only the exposure bit is
    // cleared and the rest is written back.
    const uint32_t mask = attributes->your_event_mask & ~uint32_t(XCB_EVENT_MASK_EXPOSURE);
    std::free(attributes);
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
}

bool X11PanelWindowSystem::isBareFrame(uint32_t window, uint32_t frame) const
{
    xcb_get_geometry_reply_t* outer =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, frame), nullptr);
    xcb_get_geometry_reply_t* own =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    // Bare means the frame is the same size as the window, with the window at (0, 0) and no
    // border, for example a 300x150 frame around a 300x150 window. If either reply is missing, the
    // frame does not count as bare.
    const bool bare = outer && own && outer->width == own->width && outer->height == own->height && own->x == 0 &&
                      own->y == 0 && own->border_width == 0;
    std::free(outer);
    std::free(own);
    return bare;
}
