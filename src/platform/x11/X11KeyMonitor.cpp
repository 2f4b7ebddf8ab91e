#include "X11KeyMonitor.h"

#include "platform/x11/X11RawInput.h"

#include <QGuiApplication>

X11KeyMonitor::X11KeyMonitor(X11RawInput& input, QObject* parent) : KeyMonitor(parent)
{
    connect(&input, &X11RawInput::keyPressed, this, [this] {
        // A key meant for one of our windows is not typing in another application.
        if (QGuiApplication::focusWindow())
            return;
        Q_EMIT keyPressed(KeyPress{});
    });
}
