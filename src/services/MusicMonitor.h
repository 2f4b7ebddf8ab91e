#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "core/models/MusicSource.h"

class MusicEventSource;

// Whether music is playing, and which track, from the players' playback reports while monitoring. Every
// player that plays is kept by its id: the music goes on while any of them plays, and the track shown is the
// one of the player that last started. Reports are applied in a later turn of the main loop, in the order they came. Published
// fields announce every assignment. Main thread only.
class MusicMonitor : public QObject
{
    Q_OBJECT
public:
    struct Playback
    {
        bool isPlaying = false;
        QString track;
        QString artist;
        bool operator==(const Playback&) const = default;
    };

    // `source` must outlive the monitor.
    explicit MusicMonitor(MusicEventSource& source, QObject* parent = nullptr);
    ~MusicMonitor() override;

    // Starting twice listens once; stopping while stopped does nothing.
    void start();
    void stop();
    bool isMonitoring() const { return bool(m_subscription); }

    bool isMusicPlaying() const { return m_isMusicPlaying; }
    QString currentTrack() const { return m_currentTrack; }
    QString currentArtist() const { return m_currentArtist; }
    MusicSource currentSource() const { return m_currentSource; }

    // A report in the players' keys; pure. Values other than text count as empty text.
    static Playback parseAppleMusic(const QVariantMap& userInfo);
    static Playback parseSpotify(const QVariantMap& userInfo);

    // Applies one report later, in order. `playerId` names the player among those of its kind; empty stands
    // for the one player of that kind.
    void updatePlayback(bool isPlaying, const QString& track, const QString& artist, MusicSource source,
                        const QString& playerId = {});
    // The same, as if that player had reported it.
    void simulatePlayback(bool isPlaying, const QString& track, const QString& artist, MusicSource source,
                          const QString& playerId = {});

Q_SIGNALS:
    void changed();

private:
    void handleReport(MusicSource player, const QString& playerId, const QVariantMap& userInfo);
    void apply(bool isPlaying, const QString& track, const QString& artist, MusicSource source,
               const QString& playerId);

    MusicEventSource& m_source;
    QMetaObject::Connection m_subscription;
    bool m_isMusicPlaying = false;
    QString m_currentTrack;
    QString m_currentArtist;
    MusicSource m_currentSource = MusicSource::none;
    struct Player
    {
        QString id;
        MusicSource source = MusicSource::none;
        QString track;
        QString artist;
    };
    // The players playing now, the one that last reported playing last.
    QList<Player> m_playing;
    // The id of the player shown; empty while none plays.
    QString m_currentPlayerId;
};
