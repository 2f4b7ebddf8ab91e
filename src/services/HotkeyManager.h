#pragma once

#include <QObject>

// Global hotkeys. Stand-in: only tracks whether it is monitoring.
class HotkeyManager : public QObject
{
    Q_OBJECT
public:
    static HotkeyManager& shared();
    void start() { m_monitoring = true; }
    void stop() { m_monitoring = false; }
    bool isMonitoring() const { return m_monitoring; }

private:
    bool m_monitoring = false;
};
