#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// A timer whose handler runs on the main thread. Made by a `Timers`, so tests can run it in virtual time.
class Timer
{
public:
    virtual ~Timer() = default;

    // Fires every `intervalMs` from now on; a running timer restarts.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

    // Called on every expiry.
    std::function<void()> onTimeout;
};

// The one source of timers. Every timer is precise: a coarse one may fire early and flip exact edges.
class Timers
{
public:
    virtual ~Timers() = default;

    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Runs `handler` once after `ms`, unless `context` is destroyed first.
    virtual void singleShot(int ms, QObject* context, std::function<void()> handler) = 0;
};

// Qt's precise timers on the event loop.
class QtTimers final : public Timers
{
public:
    std::unique_ptr<Timer> createTimer() override;
    void singleShot(int ms, QObject* context, std::function<void()> handler) override;
};
