/*
 * A clock for the code under test that moves only when a test sets or advances it.
 */
#pragma once

#include "core/util/Clock.h"

// A clock tests set and advance.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)) : m_now(std::move(start))
    {}

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& time) { m_now = time; }
    // Sub-millisecond parts are truncated: advance(0.0019) moves the clock 1 ms.
    void advance(double seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000.0)); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
