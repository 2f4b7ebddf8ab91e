#pragma once

#include <QObject>

class KeyMonitor;

// Global hotkeys. Stand-in: it holds the key monitor and only tracks whether it is monitoring.
class HotkeyManager : public QObject
{
    Q_OBJECT
public:
    explicit HotkeyManager(KeyMonitor& keys, QObject* parent = nullptr);

    void start() { m_monitoring = true; }
    void stop() { m_monitoring = false; }
    bool isMonitoring() const { return m_monitoring; }

private:
    KeyMonitor& m_keys;
    bool m_monitoring = false;
};
