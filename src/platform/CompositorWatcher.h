#pragma once

#include <QObject>

// Whether a compositing manager draws the desktop, followed while the application runs: one may start, stop,
// crash or be replaced at any time. Without one, a window's transparent pixels show (as black, or whatever
// was on the screen), so a floating panel has to be cut to its shape. The watcher follows the compositor from
// start() to stop(); before start() it answers as where nothing can be asked (composited). Main thread only.
class CompositorWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isCompositing() const = 0;
    // Starting twice watches once; stopping while stopped does nothing.
    virtual void start() {}
    virtual void stop() {}

Q_SIGNALS:
    // A compositor started, or the last one went away.
    void compositingChanged(bool compositing);
};

// Where there is no window system to ask (offscreen, other platforms): always composited, never a change.
class NoCompositorWatcher final : public CompositorWatcher
{
public:
    using CompositorWatcher::CompositorWatcher;

    bool isCompositing() const override { return true; }
};
