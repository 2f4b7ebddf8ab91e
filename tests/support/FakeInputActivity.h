#pragma once

#include "platform/InputActivity.h"

// Idle times that tests set directly; empty means "not known".
class FakeInputActivity final : public InputActivity
{
public:
    std::optional<double> pointerIdle = 10;
    std::optional<double> keyIdle = 10;

    void setIdle(std::optional<double> seconds) { pointerIdle = keyIdle = seconds; }

    std::optional<double> secondsSincePointerMove() const override { return pointerIdle; }
    std::optional<double> secondsSinceKeyDown() const override { return keyIdle; }
};
