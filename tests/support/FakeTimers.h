/*
 * Runs timers on virtual time: each one-shot or started FakeTimer becomes a shared Entry in
 * m_entries, due on the owner's own millisecond count, which starts at zero. advanceMs()
 * repeatedly takes the earliest entry due by the target from nextDue(), moves the FakeClock there
 * and fires it, then moves the clock the rest of the way. A FakeTimer and its entry point at each
 * other, and stop() clears both links.
 */
#pragma once

#include "core/util/Timers.h"
#include "support/FakeClock.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

// Timers in virtual time. Nothing fires by itself: advance() moves the clock forward, stopping at each
// expiry on the way (in time order, earlier-started first on a tie) to set the clock there and run it.
class FakeTimers final : public Timers
{
public:
    explicit FakeTimers(FakeClock& clock) : m_clock(clock) {}
    // Detaches timers that outlive this owner, so their later stop() touches no freed memory and
    // start() does nothing.
    ~FakeTimers() override
    {
        for (const auto& entry : m_entries)
            if (entry->timer) {
                entry->timer->m_owner = nullptr;
                entry->timer->m_entry.reset();
            }
    }

    std::unique_ptr<Timer> createTimer() override { return std::make_unique<FakeTimer>(*this); }

    void singleShot(int ms, QObject* context, std::function<void()> handler) override
    {
        auto entry = std::make_shared<Entry>();
        entry->due = m_nowMs + ms;
        entry->order = m_nextOrder++;
        entry->context = context;
        entry->hasContext = context != nullptr;
        entry->handler = std::move(handler);
        m_entries.push_back(entry);
    }

    // Moves virtual time forward by `ms`, running every expiry on the way.
    void advanceMs(qint64 ms)
    {
        const qint64 end = m_nowMs + ms;
        // nextDue() rescans on every turn, so expiries a handler adds before the end also run.
        // With entries due at 100 and 250, advanceMs(300) from 0 moves the clock 100, then 150,
        // then 50.
        while (auto entry = nextDue(end)) {
            m_clock.advanceMs(entry->due - m_nowMs);
            m_nowMs = entry->due;
            fire(entry);
        }
        m_clock.advanceMs(end - m_nowMs);
        m_nowMs = end;
    }
    void advance(double seconds) { advanceMs(qint64(seconds * 1000.0)); }

    // Pending one-shots and running timers.
    qsizetype pendingCount() const
    {
        return std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->active; });
    }

private:
    class FakeTimer;

    struct Entry
    {
        qint64 due = 0;
        qint64 order = 0;
        int interval = 0; // repeating when above zero
        bool active = true;
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> handler;
        FakeTimer* timer = nullptr;
    };

    class FakeTimer final : public Timer
    {
    public:
        explicit FakeTimer(FakeTimers& owner) : m_owner(&owner) {}
        ~FakeTimer() override { stop(); }

        void start(int intervalMs) override
        {
            stop();
            if (!m_owner)
                return;
            m_interval = intervalMs;
            auto entry = std::make_shared<Entry>();
            // At least 1 ms, so a zero-interval timer still moves time forward and advanceMs()
            // ends; interval() still reports the value given.
            entry->interval = std::max(1, intervalMs);
            entry->due = m_owner->m_nowMs + entry->interval;
            entry->order = m_owner->m_nextOrder++;
            entry->timer = this;
            m_entry = entry;
            m_owner->m_entries.push_back(entry);
        }
        void stop() override
        {
            if (m_entry) {
                m_entry->active = false;
                m_entry->timer = nullptr;
                m_entry.reset();
            }
        }
        bool isActive() const override { return m_entry && m_entry->active; }
        int interval() const override { return m_interval; }

    private:
        friend class FakeTimers;
        FakeTimers* m_owner;
        std::shared_ptr<Entry> m_entry;
        int m_interval = 0;
    };

    std::shared_ptr<Entry> nextDue(qint64 end)
    {
        // Stopped timers and fired one-shots are dropped here, not at the moment they end.
        std::erase_if(m_entries, [](const auto& e) { return !e->active; });
        std::shared_ptr<Entry> best;
        for (const auto& e : m_entries) {
            if (e->due > end)
                continue;
            if (!best || e->due < best->due || (e->due == best->due && e->order < best->order))
                best = e;
        }
        return best;
    }

    void fire(const std::shared_ptr<Entry>& entry)
    {
        if (entry->timer) {
            // Rescheduled before its callback runs, so the callback may stop or restart it; the
            // fresh order puts it behind other entries due at the same time.
            entry->due += entry->interval;
            entry->order = m_nextOrder++;
            if (entry->timer->onTimeout)
                entry->timer->onTimeout();
            return;
        }
        // Marked done first, so the one-shot runs at most once.
        entry->active = false;
        // A handler given a context is skipped once that object is destroyed; one given none
        // always runs.
        if (!entry->hasContext || entry->context)
            entry->handler();
    }

    FakeClock& m_clock;
    std::vector<std::shared_ptr<Entry>> m_entries;
    qint64 m_nowMs = 0;
    qint64 m_nextOrder = 0;
};
