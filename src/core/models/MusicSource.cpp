/*
 * Converts music sources to and from stored raw strings and fixed display names using two tables
 * indexed by the enumerator's position. Both tables must keep the enum's order.
 */
#include "MusicSource.h"

namespace {
const char16_t* const kRawValues[] = {u"none", u"appleMusic", u"spotify"};
const char16_t* const kDisplayNames[] = {u"None", u"Music Player", u"Spotify"};
} // namespace

QString displayName(MusicSource source)
{
    return QString::fromUtf16(kDisplayNames[int(source)]);
}

QString rawValue(MusicSource source)
{
    return QString::fromUtf16(kRawValues[int(source)]);
}

std::optional<MusicSource> musicSourceFromRawValue(const QString& raw)
{
    for (MusicSource source : kAllMusicSources) {
        if (raw == QStringView(kRawValues[int(source)]))
            return source;
    }
    return std::nullopt;
}
