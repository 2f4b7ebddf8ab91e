#include "X11KeyMonitor.h"

#include "platform/x11/X11RawInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <iterator>
#include <utility>

X11KeyMonitor::X11KeyMonitor(X11RawInput& raw, QObject* parent) : KeyMonitor(parent), m_raw(raw)
{
    m_raw.watchAltKeys(QList<quint32>(std::begin(candidateKeycodes), std::end(candidateKeycodes)));
    connect(&m_raw, &X11RawInput::altKeyPressed, this, [this](quint32 keycode) { m_pendingCandidate = keycode; });
    connect(&m_raw, &X11RawInput::keyPressed, this, [this] {
        const quint32 candidate = std::exchange(m_pendingCandidate, 0);
        // A key meant for one of our windows reaches the event filter instead, and is not typing elsewhere.
        if (QGuiApplication::focusWindow())
            return;
        if (candidate != 0)
            Q_EMIT keyPressed(KeyPress{candidate, Qt::AltModifier});
        else
            Q_EMIT keyPressed(KeyPress{});
    });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

X11KeyMonitor::~X11KeyMonitor()
{
    m_raw.watchAltKeys({});
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool X11KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches the window first and is then passed on to its widgets: only the first counts.
    if (!m_filter || !watched->isWindowType())
        return false;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return m_filter(KeyPress{key->nativeScanCode(), key->modifiers(), key->isAutoRepeat()});
}
