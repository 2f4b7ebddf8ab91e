#pragma once

#include "platform/InputActivity.h"

#include <QDateTime>

class Clock;

// Turns "the pointer moved" and "a key went down" into idle seconds, timed by the Clock, from start() (when
// the input source runs) to stop(); outside them nothing is known. Until the first event of a kind, that
// kind counts from start(). Keeps no key identities.
class InputIdleTimes final : public InputActivity
{
public:
    explicit InputIdleTimes(const Clock& clock);

    void start();
    void stop();
    void notePointerMoved();
    void noteKeyPressed();

    std::optional<double> secondsSincePointerMove() const override;
    std::optional<double> secondsSinceKeyDown() const override;

private:
    double secondsSince(const QDateTime& time) const;

    const Clock& m_clock;
    bool m_started = false;
    QDateTime m_lastPointerMove;
    QDateTime m_lastKeyDown;
};
