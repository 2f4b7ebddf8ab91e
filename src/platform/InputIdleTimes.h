#pragma once

#include "platform/InputActivity.h"

#include <QDateTime>

class Clock;

// Turns "the pointer moved" and "a key went down" into idle seconds, timed by the Clock. Until the first
// event of a kind, that kind counts from when the tracker was made. Keeps no key identities.
class InputIdleTimes final : public InputActivity
{
public:
    explicit InputIdleTimes(const Clock& clock);

    void notePointerMoved();
    void noteKeyPressed();

    std::optional<double> secondsSincePointerMove() const override;
    std::optional<double> secondsSinceKeyDown() const override;

private:
    double secondsSince(const QDateTime& time) const;

    const Clock& m_clock;
    QDateTime m_lastPointerMove;
    QDateTime m_lastKeyDown;
};
