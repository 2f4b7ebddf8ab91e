#pragma once

// The login item that starts this application when the user logs in. Every call asks the system afresh;
// calls are synchronous. Main thread only.
class LaunchAtLoginProviding
{
public:
    virtual ~LaunchAtLoginProviding() = default;

    // Whether the application is registered, and enabled, to start at login.
    virtual bool isEnabled() const = 0;
    // Registers or unregisters; true when the request ended without an error, whatever the state after it.
    virtual bool setEnabled(bool enabled) = 0;
};

// Where no login item can be kept: never enabled, and every request fails.
class NoLaunchAtLogin final : public LaunchAtLoginProviding
{
public:
    bool isEnabled() const override { return false; }
    bool setEnabled(bool) override { return false; }
};
