/*
 * Checks that every music source survives a round trip through its raw string, that raw strings
 * match case-sensitively with no fallback, and that each source has a fixed display name.
 */
#include "core/models/MusicSource.h"

#include <gtest/gtest.h>

TEST(MusicSource, RawValuesAreExact)
{
    for (MusicSource source : kAllMusicSources)
        EXPECT_EQ(musicSourceFromRawValue(rawValue(source)), source) << rawValue(source).toStdString();
    EXPECT_EQ(rawValue(MusicSource::appleMusic), QStringLiteral("appleMusic"));
    // Wrong case, a display name and the empty string are all rejected with nullopt rather than
    // mapped to a default source.
    for (const char* raw : {"Spotify", "applemusic", "None", ""})
        EXPECT_EQ(musicSourceFromRawValue(QString::fromLatin1(raw)), std::nullopt) << raw;
}

TEST(MusicSource, DisplayNames)
{
    EXPECT_EQ(displayName(MusicSource::none), QStringLiteral("None"));
    EXPECT_EQ(displayName(MusicSource::appleMusic), QStringLiteral("Music Player"));
    EXPECT_EQ(displayName(MusicSource::spotify), QStringLiteral("Spotify"));
}
