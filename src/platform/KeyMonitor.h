#pragma once

#include <QObject>

#include <functional>

// One key going down. `keycode` names the physical key, whatever the keyboard layout: the X keycode of the
// evdev keymap (D is 40, H 43, P 33). `modifiers` are those held at the time; Alt plays the part of Option.
struct KeyPress
{
    quint32 keycode = 0;
    Qt::KeyboardModifiers modifiers;
    // The key is held and the keyboard repeats it.
    bool isAutoRepeat = false;
};

// Key-downs, seen two ways. Keys going down while another application has the keyboard are only observed:
// they still reach that application. Keys meant for this application's own windows pass through a filter
// first, which may consume them. Modifier keys going down on their own are not reported. The monitor runs
// from its creation; users connect and disconnect. Nothing arrives without a keyboard source, and nothing
// tells why. Main thread only.
class KeyMonitor : public QObject
{
    Q_OBJECT
public:
    // Answers true to consume the key-down, so no window of this application receives it.
    using LocalKeyFilter = std::function<bool(const KeyPress&)>;

    using QObject::QObject;

    // Installs the one filter for this application's key-downs; an empty one removes it.
    virtual void setLocalKeyFilter(LocalKeyFilter filter) = 0;

Q_SIGNALS:
    // A key went down in another application.
    void keyPressed(const KeyPress& key);
};

// Where no keyboard can be watched: nothing is ever reported and no key-down is consumed.
class NoKeyMonitor final : public KeyMonitor
{
public:
    using KeyMonitor::KeyMonitor;

    void setLocalKeyFilter(LocalKeyFilter) override {}
};
