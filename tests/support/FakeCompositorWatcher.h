#pragma once

#include "platform/CompositorWatcher.h"

// A compositor that tests start and stop; composited at first.
class FakeCompositorWatcher final : public CompositorWatcher
{
public:
    bool compositing = true;

    bool isCompositing() const override { return compositing; }

    // Starts or stops the compositor and announces the change.
    void set(bool on)
    {
        if (on == compositing)
            return;
        compositing = on;
        Q_EMIT compositingChanged(on);
    }
};
