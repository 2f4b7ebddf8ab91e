/*
 * Backs Timer and Timers with Qt precise timers: each QtTimer owns a QTimer whose timeout calls
 * onTimeout, and singleShot hands the handler and context to QTimer::singleShot.
 */
#include "Timers.h"

#include <QTimer>

namespace {

class QtTimer final : public Timer
{
public:
    QtTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // An unset onTimeout is skipped, since calling an empty std::function throws.
            if (onTimeout)
                onTimeout();
        });
    }

    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<Timer> QtTimers::createTimer()
{
    return std::make_unique<QtTimer>();
}

void QtTimers::singleShot(int ms, QObject* context, std::function<void()> handler)
{
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(handler));
}
