#pragma once

#include <QObject>
#include <QTimer>

// The one display-rate clock every animated view follows: it ticks at the screen's refresh rate but never
// more than 60 times a second, and only while some view holds it. Main thread only.
class DisplayTicker : public QObject
{
    Q_OBJECT
public:
    static DisplayTicker& shared();

    explicit DisplayTicker(QObject* parent = nullptr);

    // A view takes the ticker while it is shown and gives it back when hidden.
    void acquire();
    void release();
    bool isRunning() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }

Q_SIGNALS:
    void tick();

private:
    QTimer m_timer;
    int m_holders = 0;
};
