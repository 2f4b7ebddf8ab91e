#pragma once

#include "core/models/MusicSource.h"

#include <QObject>
#include <QVariantMap>

// The playback reports that music players broadcast, each with the player it came from. A report is a
// dictionary under the players' own keys: "Player State" (such as "Playing" or "Paused"), "Name" (the
// track), "Track" (the streaming player's track), "Artist". Any key may be missing and any value may be other
// than text; an empty dictionary is a report without details. `playerId` tells players of the same kind
// apart (a bus name, say); a player that goes away while playing sends a report without details. The source
// listens from start() to stop(); users connect and disconnect. Main thread only.
class MusicEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starting twice listens once; stopping while stopped does nothing.
    virtual void start() {}
    virtual void stop() {}

Q_SIGNALS:
    // `player` is MusicSource::appleMusic or MusicSource::spotify, never none.
    void playbackReported(MusicSource player, const QString& playerId, const QVariantMap& userInfo);
};

// Where no player can be heard: no report ever comes.
class NoMusicEventSource final : public MusicEventSource
{
public:
    using MusicEventSource::MusicEventSource;
};
