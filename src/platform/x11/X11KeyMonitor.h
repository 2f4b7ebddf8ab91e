#pragma once

#include "platform/KeyMonitor.h"

#include <QObject>

class X11RawInput;

// Key-downs from the XInput2 raw key stream, observed, never grabbed: every key-down (modifiers on their
// own aside) is reported, with its keycode and Alt only for the three candidate combinations Alt+D, Alt+H
// and Alt+P and keycode 0 for any other key. Keys are never logged. While one of our windows has the focus
// the raw stream reports keycode 0 as well: those keys reach the local filter instead, through an
// application-wide event filter, so a key is handled once. Main thread only.
class X11KeyMonitor final : public KeyMonitor
{
    Q_OBJECT
public:
    // The physical keys of the candidates (evdev keycodes of D, H and P).
    static constexpr quint32 candidateKeycodes[] = {40, 43, 33};

    // `raw` must outlive the monitor; its keys come while it runs. Installs the event filter when there is an
    // application object.
    explicit X11KeyMonitor(X11RawInput& raw, QObject* parent = nullptr);
    ~X11KeyMonitor() override;

    void setLocalKeyFilter(LocalKeyFilter filter) override { m_filter = std::move(filter); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    X11RawInput& m_raw;
    LocalKeyFilter m_filter;
    quint32 m_pendingCandidate = 0;
};
