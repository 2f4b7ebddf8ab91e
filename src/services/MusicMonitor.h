#pragma once

#include <QObject>

// Music playback watching. Stand-in: nothing plays.
class MusicMonitor : public QObject
{
    Q_OBJECT
public:
    static MusicMonitor& shared();
    void startMonitoring() { m_monitoring = true; }
    void stopMonitoring() { m_monitoring = false; }
    bool isMonitoring() const { return m_monitoring; }
    bool isMusicPlaying() const { return false; }

private:
    bool m_monitoring = false;
};
