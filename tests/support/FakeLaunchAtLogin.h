#pragma once

#include "platform/LaunchAtLoginProviding.h"

#include <vector>

// Remembers the state it was given; every request succeeds and is recorded in order.
class FakeLaunchAtLogin final : public LaunchAtLoginProviding
{
public:
    explicit FakeLaunchAtLogin(bool isEnabled) : enabled(isEnabled) {}

    bool enabled;
    std::vector<bool> requests;

    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool wanted) override
    {
        requests.push_back(wanted);
        enabled = wanted;
        return true;
    }
};
