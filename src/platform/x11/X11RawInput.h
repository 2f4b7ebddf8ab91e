#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <bitset>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;
class QTimer;

// Raw pointer motion and key presses from every device, through XInput2 raw events on the root window of
// its own X connection, so they arrive whichever window has the focus. Reports only that something
// happened, never which key, except for the few watched keys pressed with Alt held (see watchAltKeys).
// As input, scrolling, clicks, motion with a button held and modifier keys are left out; every motion still
// says that the pointer's position changed. Events are read in batches: the first to arrive after a quiet
// spell opens a batch, and the batch is read 0.1 s later, so typing and pointer motion wake the
// application a few times a second rather than once per event; the signals then come in the events' order.
// The connection is made at start() and closed at stop(); building the source asks the server nothing.
// Main thread only.
class X11RawInput : public QObject
{
    Q_OBJECT
public:
    // Reads `displayName` (empty: $DISPLAY) once started.
    explicit X11RawInput(QByteArray displayName = {}, QObject* parent = nullptr);
    ~X11RawInput() override;

    // Connects and selects the raw events; false (and nothing is ever reported) when there is no display or
    // no XInput 2.1. Starting twice reads once; stopping while stopped does nothing.
    bool start();
    void stop();
    bool isRunning() const { return m_connection != nullptr; }

    // Keycodes (physical keys) whose press with Alt held is reported through altKeyPressed. A key is
    // reported once per press: while it is held, repeats are not.
    void watchAltKeys(const QList<quint32>& keycodes);

Q_SIGNALS:
    // The user moved the pointer (no button held).
    void pointerMoved();
    // A watched key went down with Alt held; keyPressed follows for the same key-down.
    void altKeyPressed(quint32 keycode);
    void keyPressed();
    // The pointer moved, whether a button was held or not.
    void pointerPositionChanged();

private:
    // The socket has data: read it once the batch is full.
    void startBatch();
    void readEvents();
    void handleEvent(const void* event);
    void readModifierKeycodes();
    bool isAltHeld();

    QByteArray m_displayName;
    // Null while not running.
    xcb_connection_t* m_connection = nullptr;
    quint8 m_xinputOpcode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_batch = nullptr;
    // Which keycodes are modifiers (from the server's modifier map), and which buttons are held.
    std::bitset<256> m_modifierKeycodes;
    std::bitset<256> m_heldButtons;
    // The modifier bit that Alt sets and its keys (from the modifier map), which of them are down, the
    // watched keys, and which of those are down.
    quint16 m_altMask = 0;
    std::bitset<256> m_altKeycodes;
    std::bitset<256> m_heldAltKeys;
    std::bitset<256> m_watchedKeys;
    std::bitset<256> m_heldWatchedKeys;
};
