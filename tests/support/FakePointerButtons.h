#pragma once

#include "platform/PointerButtons.h"

// The primary button as a test sets it; unknown until then, as where the display cannot be asked.
class FakePointerButtons final : public PointerButtons
{
public:
    std::optional<bool> primaryDown;
    int asked = 0;

    std::optional<bool> isPrimaryButtonDown() override
    {
        ++asked;
        return primaryDown;
    }
};
