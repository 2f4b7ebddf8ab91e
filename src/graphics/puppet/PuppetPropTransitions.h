#pragma once

#include "graphics/puppet/PuppetAssembly.h"

// Fades and scales props in and out as the frame starts or stops calling for them.
// Driven by the frame time, so tests step it directly.
class PuppetPropTransitions
{
public:
    // Seconds a prop takes to appear or disappear.
    static constexpr double kDuration = 0.35;

    // Moves every prop towards `wanted` by the time passed since the previous call and returns the eased
    // presences. The first call (and the first after reset()) shows the wanted props at once.
    PuppetPropPresence advance(double t, const PuppetPropSet& wanted);
    void reset() { m_started = false; }

private:
    bool m_started = false;
    double m_lastT = 0;
    PuppetPropPresence m_progress{};
};
