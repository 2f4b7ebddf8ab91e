/*
 * Moves each prop's linear progress by elapsed time over kDuration, clamps it to 0..1, and returns
 * it smoothstepped.
 */
#include "PuppetPropTransitions.h"

#include <algorithm>

PuppetPropPresence PuppetPropTransitions::advance(double t, const PuppetPropSet& wanted)
{
    // A first call takes a full step, snapping props into place; a clock that goes backwards moves
    // nothing.
    const double step = m_started ? std::max(0.0, t - m_lastT) / kDuration : 1.0;
    m_started = true;
    m_lastT = t;
    PuppetPropPresence eased{};
    for (std::size_t i = 0; i < m_progress.size(); ++i) {
        double& p = m_progress[i];
        p = wanted[i] ? std::min(1.0, p + step) : std::max(0.0, p - step);
        eased[i] = p * p * (3 - 2 * p); // ease in and out
    }
    return eased;
}
