#pragma once

#include "platform/MusicEventSource.h"

#include <QDBusConnection>
#include <QHash>

class QDBusMessage;

// Playback reports from the media players on the session bus (MPRIS): every bus name under
// "org.mpris.MediaPlayer2." is a player; one ending in ".spotify" is the streaming player, any other the
// system player kind. Players are found by ListNames and followed through NameOwnerChanged; their state
// is read once (GetAll) and then merged from PropertiesChanged on /org/mpris/MediaPlayer2, which carries
// only what changed. A report goes out when a player's state, track or artist changes, with the player's
// bus name as its id; a player that leaves the bus sends a report without details. What the bus delivers
// is checked (signatures, types) and texts are bounded, since any program may claim a player's name. At most
// `maxPlayers` names are followed; a newcomer takes the place of a name that never reported a valid
// PlaybackStatus, else of a player that does not play, so names held by one program never keep out a player
// that plays. Main thread only.
class MprisMusicEventSource final : public MusicEventSource
{
    Q_OBJECT
public:
    static constexpr qsizetype maxTextLength = 512;
    static constexpr qsizetype maxPlayers = 64;

    // Listens from start() on; with a bus that is not connected it never reports.
    explicit MprisMusicEventSource(const QDBusConnection& bus, QObject* parent = nullptr);
    ~MprisMusicEventSource() override;

    // Follows the players' signals and asks the bus for the players there. stop() drops the signals, the
    // answers still to come and the players, without a report.
    void start() override;
    void stop() override;

    // The players followed now, by bus name (for tests).
    QStringList playerNames() const;

private Q_SLOTS:
    void onNameOwnerChanged(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    struct Player
    {
        QString name;
        QString owner;
        // The last valid PlaybackStatus ("Playing", "Paused", "Stopped"); empty until one came.
        QString status;
        QString title;
        QString artist;
        bool reported = false;
        QString reportedStatus;
        QString reportedTitle;
        QString reportedArtist;
        // When it was found, for choosing who gives way.
        quint64 arrival = 0;
    };

    void addPlayer(const QString& name, const QString& owner);
    void removePlayer(const QString& name);
    // Frees a place for a newcomer; false when every player plays.
    bool makeRoom();
    void readAll(const QString& name);
    void merge(Player& player, const QVariantMap& changed);
    void reportIfChanged(Player& player);

    QDBusConnection m_bus;
    // By bus name; and the unique owner of each, to find the player a signal came from.
    QHash<QString, Player> m_players;
    QHash<QString, QString> m_nameByOwner;
    quint64 m_arrivals = 0;
    bool m_started = false;
};
