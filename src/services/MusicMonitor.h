#pragma once

#include <QObject>
#include <QVariantMap>

#include "core/models/MusicSource.h"

class MusicEventSource;

// Whether music is playing, from the players' playback reports while monitoring. For now a simple rule:
// playing while the last report said "Playing", whichever player sent it. Main thread only.
class MusicMonitor : public QObject
{
    Q_OBJECT
public:
    explicit MusicMonitor(MusicEventSource& source, QObject* parent = nullptr);

    // Starting twice listens once; stopping while stopped does nothing.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return bool(m_subscription); }

    bool isMusicPlaying() const { return m_isMusicPlaying; }

Q_SIGNALS:
    void isMusicPlayingChanged(bool value);

private:
    void applyReport(MusicSource player, const QVariantMap& userInfo);

    MusicEventSource& m_source;
    QMetaObject::Connection m_subscription;
    bool m_isMusicPlaying = false;
};
