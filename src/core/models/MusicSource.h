#pragma once

#include <QString>

#include <array>
#include <optional>

// The music players whose playback is watched: the system player and the streaming player, or none.
enum class MusicSource
{
    none,
    appleMusic,
    spotify
};

inline constexpr std::array<MusicSource, 3> kAllMusicSources{MusicSource::none, MusicSource::appleMusic,
                                                             MusicSource::spotify};

QString rawValue(MusicSource source);
// "None", "Music Player" (any player other than the streaming one), "Spotify"; the same in every language.
QString displayName(MusicSource source);
// Exact, case-sensitive match of the raw value.
std::optional<MusicSource> musicSourceFromRawValue(const QString& raw);
