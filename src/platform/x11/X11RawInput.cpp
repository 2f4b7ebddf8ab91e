#include "X11RawInput.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <utility>

namespace {

constexpr xcb_keycode_t kAltLeft = 64;
constexpr xcb_keycode_t kAltRight = 108;
// How long a batch of raw events gathers before it is read.
constexpr int kBatchMs = 100;

// Legacy wheel buttons: scrolling, not clicks.
bool isWheelButton(quint32 button)
{
    return button >= 4 && button <= 7;
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11RawInput::X11RawInput(QByteArray displayName, QObject* parent)
    : QObject(parent), m_displayName(std::move(displayName))
{
    m_batch = new QTimer(this);
    m_batch->setSingleShot(true);
    m_batch->setTimerType(Qt::CoarseTimer);
    m_batch->setInterval(kBatchMs);
    connect(m_batch, &QTimer::timeout, this, &X11RawInput::readEvents);
}

X11RawInput::~X11RawInput()
{
    stop();
}

bool X11RawInput::start()
{
    if (m_connection)
        return true;
    xcb_connection_t* connection = xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    // Raw events reach the root window whatever the grabs only from XInput 2.1 on.
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        extension && extension->present
            ? xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr)
            : nullptr);
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        xcb_disconnect(connection);
        return false;
    }

    struct
    {
        xcb_input_event_mask_t head;
        quint32 mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head)));
    if (error) {
        xcb_disconnect(connection);
        return false;
    }
    m_connection = connection;
    m_xinputOpcode = extension->major_opcode;
    m_heldButtons.reset();
    m_heldWatchedKeys.reset();
    readModifierKeycodes();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11RawInput::startBatch);
    // Replies read so far may have queued events that the notifier will not announce.
    readEvents();
    return true;
}

void X11RawInput::stop()
{
    m_batch->stop();
    if (!m_connection)
        return;
    // Stopping may come from a handler of a signal the notifier's reading sends.
    m_notifier->setEnabled(false);
    std::exchange(m_notifier, nullptr)->deleteLater();
    xcb_disconnect(std::exchange(m_connection, nullptr));
}

void X11RawInput::startBatch()
{
    // Quiet until the batch is read: the events wait in the socket.
    m_notifier->setEnabled(false);
    m_batch->start();
}

void X11RawInput::readEvents()
{
    while (m_connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event)
            break;
        handleEvent(event);
        std::free(event);
    }
    if (m_connection)
        m_notifier->setEnabled(!xcb_connection_has_error(m_connection));
}

void X11RawInput::handleEvent(const void* raw)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        if (static_cast<const xcb_mapping_notify_event_t*>(raw)->request == XCB_MAPPING_MODIFIER)
            readModifierKeycodes();
        return;
    }
    if (type != XCB_GE_GENERIC)
        return;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
    if (generic->extension != m_xinputOpcode)
        return;

    // The raw key, button and motion events share one layout.
    const auto* input = static_cast<const xcb_input_raw_button_press_event_t*>(raw);
    switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
        if (input->detail >= m_modifierKeycodes.size())
            break;
        if (m_altKeycodes.test(input->detail))
            m_heldAltKeys.set(input->detail);
        if (m_modifierKeycodes.test(input->detail))
            break;
        if (m_watchedKeys.test(input->detail)) {
            // Held: the keyboard repeats it.
            const bool repeat = m_heldWatchedKeys.test(input->detail);
            m_heldWatchedKeys.set(input->detail);
            if (!repeat && isAltHeld())
                Q_EMIT altKeyPressed(input->detail);
        }
        Q_EMIT keyPressed();
        break;
    case XCB_INPUT_RAW_KEY_RELEASE:
        if (input->detail < m_heldWatchedKeys.size()) {
            m_heldWatchedKeys.reset(input->detail);
            m_heldAltKeys.reset(input->detail);
        }
        break;
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        if (input->detail < m_heldButtons.size() && !isWheelButton(input->detail))
            m_heldButtons.set(input->detail, generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS);
        break;
    case XCB_INPUT_RAW_MOTION: {
        // Valuators 0 and 1 are the pointer's x and y; the others carry scrolling.
        const quint32* mask = xcb_input_raw_button_press_valuator_mask(input);
        const bool moved = input->valuators_len > 0 && (mask[0] & 0x3u) != 0;
        if (!moved)
            break;
        Q_EMIT pointerPositionChanged();
        if (m_heldButtons.none())
            Q_EMIT pointerMoved();
        break;
    }
    default:
        break;
    }
}

void X11RawInput::watchAltKeys(const QList<quint32>& keycodes)
{
    m_watchedKeys.reset();
    m_heldWatchedKeys.reset();
    for (quint32 keycode : keycodes)
        if (keycode < m_watchedKeys.size())
            m_watchedKeys.set(keycode);
}

// Alt keys seen going down in the raw stream and not up yet; otherwise (Alt held since before we watched)
// the pointer query's modifier mask, the core keyboard's state now.
bool X11RawInput::isAltHeld()
{
    if (m_heldAltKeys.any())
        return true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, root), nullptr));
    return reply && (reply->mask & m_altMask) != 0;
}

void X11RawInput::readModifierKeycodes()
{
    m_modifierKeycodes.reset();
    m_altKeycodes.reset();
    m_heldAltKeys.reset();
    m_altMask = 0;
    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply)
        return;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int count = xcb_get_modifier_mapping_keycodes_length(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int i = 0; i < count; ++i) {
        if (keycodes[i] == 0)
            continue;
        m_modifierKeycodes.set(keycodes[i]);
        // Alt_L and Alt_R (evdev keycodes 64 and 108) give the modifier that stands for Alt.
        if ((keycodes[i] == kAltLeft || keycodes[i] == kAltRight) && perModifier > 0)
            m_altMask |= quint16(1u << (i / perModifier));
    }
    if (m_altMask == 0)
        m_altMask = XCB_MOD_MASK_1;
    // Every key of that modifier counts as Alt.
    for (int i = 0; i < count && perModifier > 0; ++i)
        if (keycodes[i] != 0 && (m_altMask & (1u << (i / perModifier))))
            m_altKeycodes.set(keycodes[i]);
}
