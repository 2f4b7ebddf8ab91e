#pragma once

#include "platform/KeyMonitor.h"

class X11RawInput;

// Key-downs from the raw input stream: one report per key that goes down while none of our windows has the
// keyboard, with no key identity (keycode 0). Keys are never logged.
class X11KeyMonitor final : public KeyMonitor
{
public:
    // `input` must outlive the monitor.
    explicit X11KeyMonitor(X11RawInput& input, QObject* parent = nullptr);

    void setLocalKeyFilter(LocalKeyFilter filter) override { m_localFilter = std::move(filter); }

private:
    LocalKeyFilter m_localFilter;
};
