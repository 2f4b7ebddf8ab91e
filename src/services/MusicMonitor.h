#pragma once

#include <QObject>

// Music playback watching. Stand-in: no player is watched yet; isMusicPlaying is what was last set.
class MusicMonitor : public QObject
{
    Q_OBJECT
public:
    static MusicMonitor& shared();
    void startMonitoring() { m_monitoring = true; }
    void stopMonitoring() { m_monitoring = false; }
    bool isMonitoring() const { return m_monitoring; }
    bool isMusicPlaying() const { return m_isMusicPlaying; }
    void setIsMusicPlaying(bool value)
    {
        m_isMusicPlaying = value;
        Q_EMIT isMusicPlayingChanged(value);
    }

Q_SIGNALS:
    void isMusicPlayingChanged(bool value);

private:
    bool m_monitoring = false;
    bool m_isMusicPlaying = false;
};
