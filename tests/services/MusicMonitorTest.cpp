/*
 * Checks MusicMonitor in three ways: its two static parsers, which turn a player's notification
 * details into a Playback; its combining of several players into one playing state; and its event
 * delivery. Reports from the fake source are applied later from the event loop, in order and only
 * while monitoring. The monitor then shows the player that most recently started, stays playing
 * while any player plays, and emits changed once per field that actually changes.
 */
#include "services/MusicMonitor.h"

#include "support/FakeMusicEventSource.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

using Playback = MusicMonitor::Playback;

namespace {

// A snapshot of the monitor's four public values, compared field by field through the defaulted
// ==.
struct State
{
    bool playing;
    MusicSource source;
    QString track;
    QString artist;
    bool operator==(const State&) const = default;
};

// Reads the monitor's four values into a State for a single comparison.
State stateOf(const MusicMonitor& m)
{
    return {m.isMusicPlaying(), m.currentSource(), m.currentTrack(), m.currentArtist()};
}

// Found by argument-dependent lookup, so gtest prints failing States readably. It lives in the
// same namespace as State for that reason.
void PrintTo(const State& s, std::ostream* os)
{
    *os << (s.playing ? "playing " : "silent ") << rawValue(s.source).toStdString() << " \"" << s.track.toStdString()
        << "\" by \"" << s.artist.toStdString() << "\"";
}

// Reports are posted, not applied inline, so each step must run the event loop before it looks at
// the monitor.
void runQueued()
{
    QCoreApplication::processEvents();
}

} // namespace

// Playback is nested in MusicMonitor, so this printer sits at global scope, where lookup for that
// type searches.
void PrintTo(const Playback& p, std::ostream* os)
{
    *os << (p.isPlaying ? "playing " : "silent ") << p.track.toStdString() << " / " << p.artist.toStdString();
}

// Both parsers accept any casing of "playing", but only the streaming parser counts "KPSP". The
// system parser takes the track from "Name", while the streaming parser prefers "Track" and falls
// back to "Name" when "Track" is not text. Values that are not text come out empty, and keys must
// match exactly.
TEST(MusicMonitor, ParsesEachPlayersReport)
{
    const QString on = QStringLiteral("Player State");
    const struct
    {
        const char* name;
        QVariantMap userInfo;
        Playback system;
        Playback streaming;
    } cases[] = {
        {"no details", {}, {}, {}},
        {"playing in capitals",
         {{on, "PLAYING"}, {"Name", "Song"}, {"Artist", "Band"}},
         {true, "Song", "Band"},
         {true, "Song", "Band"}},
        {"Playing", {{on, "Playing"}}, {true, {}, {}}, {true, {}, {}}},
        {"kpsp is the streaming player's word", {{on, "KPSP"}}, {false, {}, {}}, {true, {}, {}}},
        {"paused", {{on, "Paused"}, {"Track", "T"}, {"Name", "N"}}, {false, "N", {}}, {false, "T", {}}},
        {"a track that is not text falls back to the name",
         {{on, "playing"}, {"Track", 7}, {"Name", "N"}},
         {true, "N", {}},
         {true, "N", {}}},
        {"values that are not text are empty",
         {{on, 1}, {"Name", QStringList{"x"}}, {"Artist", 2.5}},
         {false, {}, {}},
         {false, {}, {}}},
        {"keys match exactly", {{"player state", "playing"}, {"name", "n"}}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MusicMonitor::parseAppleMusic(c.userInfo), c.system) << c.name;
        EXPECT_EQ(MusicMonitor::parseSpotify(c.userInfo), c.streaming) << c.name;
    }
}

// Several players at once are common (a browser and mpv): the music goes on while any of them plays.
TEST(MusicMonitor, PlaysWhileAnyPlayerPlaysAndShowsTheLastThatStarted)
{
    const MusicSource system = MusicSource::appleMusic;
    const MusicSource spotify = MusicSource::spotify;
    // Each step is one report from one player; after is the whole expected state once that report
    // is applied. Players of the same source are told apart by playerId. When nothing plays, the
    // source becomes none but the last track and artist stay.
    const struct
    {
        const char* step;
        MusicSource player;
        QString playerId;
        bool playing;
        QString track;
        State after;
    } steps[] = {
        {"a stop while nothing plays", system, "mpv", false, "x", {false, MusicSource::none, {}, {}}},
        {"spotify plays", spotify, {}, true, "Song A", {true, spotify, "Song A", "Artist"}},
        {"the other kind pauses", system, "mpv", false, "Song B", {true, spotify, "Song A", "Artist"}},
        {"a player plays", system, "mpv", true, "Song B", {true, system, "Song B", "Artist"}},
        {"another player of its kind pauses", system, "firefox", false, "Video", {true, system, "Song B", "Artist"}},
        {"a new track keeps playing", system, "mpv", true, "Song C", {true, system, "Song C", "Artist"}},
        {"spotify plays over it", spotify, {}, true, "Song D", {true, spotify, "Song D", "Artist"}},
        {"spotify stops while the player still plays",
         spotify,
         {},
         false,
         "Song D",
         {true, system, "Song C", "Artist"}},
        {"a second player of its kind plays", system, "firefox", true, "Video", {true, system, "Video", "Artist"}},
        {"the first pauses", system, "mpv", false, "Song C", {true, system, "Video", "Artist"}},
        {"the second pauses", system, "firefox", false, "Video", {false, MusicSource::none, "Video", "Artist"}},
        {"the player plays again", system, "mpv", true, "Song E", {true, system, "Song E", "Artist"}},
        {"it leaves: a report without details",
         system,
         "mpv",
         false,
         {},
         {false, MusicSource::none, "Song E", "Artist"}},
    };

    FakeMusicEventSource source;
    MusicMonitor monitor(source);
    monitor.start();
    for (const auto& s : steps) {
        // An empty track stands for a report with no details at all, which both parsers read as
        // not playing.
        if (s.track.isEmpty())
            source.report(s.player, {}, s.playerId);
        else
            source.setPlaying(s.player, s.playing, s.track, QStringLiteral("Artist"), s.playerId);
        runQueued();
        EXPECT_EQ(stateOf(monitor), s.after) << s.step;
    }
}

TEST(MusicMonitor, AppliesReportsLaterInOrderAndAnnouncesOnlyChanges)
{
    FakeMusicEventSource source;
    MusicMonitor monitor(source);
    monitor.start();
    // Whether music plays, each time a change moves it.
    std::vector<bool> playing;
    // Connected before the spy. It records isMusicPlaying only when the value differs from the
    // last one recorded, so repeated emissions for one report collapse into a single entry.
    QObject::connect(&monitor, &MusicMonitor::changed, &monitor, [&] {
        if (playing.empty() || playing.back() != monitor.isMusicPlaying())
            playing.push_back(monitor.isMusicPlaying());
    });
    QSignalSpy changes(&monitor, &MusicMonitor::changed);

    source.setPlaying(MusicSource::spotify, false);
    runQueued();
    // A stop while nothing is playing changes no field, so nothing is emitted.
    EXPECT_EQ(changes.size(), 0) << "a stop while nothing plays announces nothing";

    source.setPlaying(MusicSource::spotify, true, QStringLiteral("One"));
    source.setPlaying(MusicSource::spotify, false, QStringLiteral("One"));
    source.setPlaying(MusicSource::spotify, true, QStringLiteral("Two"));
    // The three reports are still queued here.
    EXPECT_FALSE(monitor.isMusicPlaying()) << "nothing inside the report's own call";
    runQueued();
    EXPECT_TRUE(monitor.isMusicPlaying());
    EXPECT_EQ(monitor.currentTrack(), QStringLiteral("Two"));
    EXPECT_EQ(playing, (std::vector<bool>{true, false, true}));
    // Playing sets four fields, a stop two.
    EXPECT_EQ(changes.size(), 4 + 2 + 4);

    // simulatePlayback also goes through the queue, so its effect only shows after runQueued.
    monitor.simulatePlayback(false, {}, {}, MusicSource::spotify);
    runQueued();
    EXPECT_FALSE(monitor.isMusicPlaying());
}

// Reports before start() are dropped, not queued for later. A second start() does not double the
// changes (4, not 8). After stop() the state freezes at playing, because the stop report is
// ignored.
TEST(MusicMonitor, ListensOnlyWhileMonitoringAndOnlyOnce)
{
    FakeMusicEventSource source;
    MusicMonitor monitor(source);
    QSignalSpy changes(&monitor, &MusicMonitor::changed);
    source.setPlaying(MusicSource::spotify, true);
    runQueued();
    EXPECT_FALSE(monitor.isMusicPlaying());
    EXPECT_FALSE(monitor.isMonitoring());

    monitor.start();
    monitor.start();
    EXPECT_TRUE(monitor.isMonitoring());
    source.setPlaying(MusicSource::spotify, true);
    runQueued();
    EXPECT_TRUE(monitor.isMusicPlaying());
    // Playing sets four fields.
    EXPECT_EQ(changes.size(), 4);

    monitor.stop();
    monitor.stop();
    EXPECT_FALSE(monitor.isMonitoring());
    source.setPlaying(MusicSource::spotify, false);
    runQueued();
    EXPECT_TRUE(monitor.isMusicPlaying());
    // Playing sets four fields.
    EXPECT_EQ(changes.size(), 4);
}
