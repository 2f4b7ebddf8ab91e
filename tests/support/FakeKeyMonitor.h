#pragma once

#include "platform/KeyMonitor.h"

// Key-downs that tests make: in another application (`pressKey`) or in one of ours (`pressKeyInApp`, which
// goes through the installed filter).
class FakeKeyMonitor final : public KeyMonitor
{
public:
    static constexpr quint32 kKeycodeA = 38;

    LocalKeyFilter localKeyFilter;

    void setLocalKeyFilter(LocalKeyFilter filter) override { localKeyFilter = std::move(filter); }

    void pressKey(quint32 keycode = kKeycodeA, Qt::KeyboardModifiers modifiers = {})
    {
        Q_EMIT keyPressed(KeyPress{keycode, modifiers});
    }
    // Whether the filter consumed the key-down; without a filter it is delivered.
    bool pressKeyInApp(quint32 keycode, Qt::KeyboardModifiers modifiers = {}, bool isAutoRepeat = false)
    {
        return localKeyFilter && localKeyFilter(KeyPress{keycode, modifiers, isAutoRepeat});
    }
};
