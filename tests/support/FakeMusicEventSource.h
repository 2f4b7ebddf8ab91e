#pragma once

#include "platform/MusicEventSource.h"

// Playback reports that tests send, as a player would broadcast them.
class FakeMusicEventSource final : public MusicEventSource
{
public:
    void report(MusicSource player, const QVariantMap& userInfo = {}, const QString& playerId = {})
    {
        Q_EMIT playbackReported(player, playerId.isEmpty() ? rawValue(player) : playerId, userInfo);
    }

    // A report in the player's own keys: the system player names its track "Name", the streaming one "Track".
    void setPlaying(MusicSource player, bool playing, const QString& track = {}, const QString& artist = {},
                    const QString& playerId = {})
    {
        QVariantMap userInfo{
            {QStringLiteral("Player State"), playing ? QStringLiteral("Playing") : QStringLiteral("Paused")},
            {QStringLiteral("Artist"), artist}};
        userInfo.insert(player == MusicSource::spotify ? QStringLiteral("Track") : QStringLiteral("Name"), track);
        report(player, userInfo, playerId);
    }
};
