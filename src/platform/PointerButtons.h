#pragma once

#include <optional>

// Whether the pointer's primary button is held, asked of the display at the moment of the call rather than
// taken from the events the application has seen: a release can go astray (let go over another monitor or
// outside the window, a grab taken by another client) and leave those events saying "held". Main thread
// only.
class PointerButtons
{
public:
    virtual ~PointerButtons() = default;

    // What the display says now; nothing where it cannot be asked.
    virtual std::optional<bool> isPrimaryButtonDown() = 0;
};

// Where the display cannot be asked: only a release ends a press.
class NoPointerButtons final : public PointerButtons
{
public:
    std::optional<bool> isPrimaryButtonDown() override { return std::nullopt; }
};
