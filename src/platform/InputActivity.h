#pragma once

#include <optional>

// How long the user has been away from the pointer and the keyboard, kept apart. Only pointer moves and
// key presses count; clicks, drags with a button held, scrolling and modifier keys do not. Nothing is
// known without an input source (then both answers are empty). Main thread only.
class InputActivity
{
public:
    virtual ~InputActivity() = default;

    virtual std::optional<double> secondsSincePointerMove() const = 0;
    virtual std::optional<double> secondsSinceKeyDown() const = 0;
};

// Where no input can be watched (no X11 display): no idle time is known.
class UnknownInputActivity final : public InputActivity
{
public:
    std::optional<double> secondsSincePointerMove() const override { return std::nullopt; }
    std::optional<double> secondsSinceKeyDown() const override { return std::nullopt; }
};
