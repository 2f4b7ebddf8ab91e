#pragma once

#include <QObject>

#include <memory>

class Timer;
class Timers;

// The one display-rate clock every animated view follows: it ticks at the screen's refresh rate but never
// more than 60 times a second, and only while some view holds it. Main thread only.
class DisplayTicker : public QObject
{
    Q_OBJECT
public:
    explicit DisplayTicker(Timers& timers, QObject* parent = nullptr);
    ~DisplayTicker() override;

    // A view takes the ticker while it is shown and gives it back when hidden.
    void acquire();
    void release();
    bool isRunning() const;
    int intervalMs() const { return m_intervalMs; }

Q_SIGNALS:
    void tick();

private:
    std::unique_ptr<Timer> m_timer;
    int m_intervalMs = 17;
    int m_holders = 0;
};
