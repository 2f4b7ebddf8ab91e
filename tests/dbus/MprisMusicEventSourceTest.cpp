// The media-player watcher on a private message bus, with stand-in players (each its own connection) and,
// where installed, the real mpv with its MPRIS plugin, paused by playerctl.
#include "platform/dbus/MprisMusicEventSource.h"

#include "services/MusicMonitor.h"
#include "support/FakeMprisPlayer.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// One `playbackReported` emission as recorded: the player's kind, its bus name and the info map it
// carried.
struct Report
{
    MusicSource player;
    QString id;
    QVariantMap userInfo;
};

class MprisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty address means no dbus-daemon could be started, so the test is skipped.
        if (m_bus.address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        // The connection is named so TearDown can drop it by that name and the next test can open
        // it afresh.
        bus =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address, QStringLiteral("watcher")));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override
    {
        // Teardown runs in dependency order: the monitor is built on the source, the source on the
        // bus connection, so each goes before what it refers to.
        monitor.reset();
        source.reset();
        players.clear();
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }

    FakeMprisPlayer& addPlayer(const QString& id, const QString& status = QStringLiteral("Stopped"))
    {
        // EXPECT, not ASSERT, because this helper returns a reference and cannot return early.
        players.push_back(std::make_unique<FakeMprisPlayer>(m_bus.address, id, status));
        EXPECT_TRUE(players.back()->join());
        return *players.back();
    }
    void watch()
    {
        source = std::make_unique<MprisMusicEventSource>(*bus);
        // The slot is connected before `start()`, so the reports of the players' state read at
        // start are recorded too.
        QObject::connect(source.get(), &MusicEventSource::playbackReported,
                         [this](MusicSource p, const QString& id, const QVariantMap& info) {
                             reports.push_back({p, id, info});
                         });
        monitor = std::make_unique<MusicMonitor>(*source);
        // The source is started before the monitor; the monitor is built on the source and reads
        // what it reports.
        source->start();
        monitor->start();
    }
    bool waitForPlayers(qsizetype n)
    {
        // Polls until the source follows exactly `n` bus names.
        return waitUntil([&] { return source->playerNames().size() == n; });
    }
    // Runs the source until it has had what the players sent so far: the bus passes a player's message on
    // before it answers that player's later call, and writes it to the watcher before its answer to a call
    // the watcher makes after that.
    void deliverWhatWasSent()
    {
        // Each player's round trip makes the bus pass on that player's earlier messages; the
        // watcher's own round trip then makes them reach the watcher, and processEvents delivers
        // them.
        for (const auto& player : players)
            player->roundTrip();
        roundTrip(*bus);
        QCoreApplication::processEvents();
    }

    // Declared first so it is destroyed last, after every connection, player and source that uses
    // the bus.
    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> bus;
    std::vector<std::unique_ptr<FakeMprisPlayer>> players;
    std::unique_ptr<MprisMusicEventSource> source;
    std::unique_ptr<MusicMonitor> monitor;
    std::vector<Report> reports;
};

} // namespace

TEST_F(MprisTest, PlayersAlreadyOnTheBusAreReadAndLaterOnesFollowed)
{
    // This player is Playing before the watcher exists, so it is only seen through the start-up
    // read, not a change signal.
    FakeMprisPlayer& early = addPlayer(QStringLiteral("early"), QStringLiteral("Playing"));
    early.setTrack(QStringLiteral("Intro"), {QStringLiteral("Band")});
    watch();
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));
    // A player whose name is no known kind is reported under `appleMusic`.
    EXPECT_EQ(monitor->currentSource(), MusicSource::appleMusic);
    EXPECT_EQ(monitor->currentTrack(), QStringLiteral("Intro"));
    EXPECT_EQ(monitor->currentArtist(), QStringLiteral("Band"));

    FakeMprisPlayer& spotify = addPlayer(QStringLiteral("spotify"));
    // Waiting until the second name is followed ensures its later change signals are not missed.
    ASSERT_TRUE(waitForPlayers(2));
    spotify.setTrack(QStringLiteral("Song"), {QStringLiteral("A"), QStringLiteral("B")});
    spotify.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return monitor->currentSource() == MusicSource::spotify; }));
    EXPECT_EQ(monitor->currentTrack(), QStringLiteral("Song"));
    // Several artists are joined with ", ".
    EXPECT_EQ(monitor->currentArtist(), QStringLiteral("A, B"));
    // The reported id is the full bus name, not the short player id.
    EXPECT_EQ(reports.back().id, QStringLiteral("org.mpris.MediaPlayer2.spotify"));
}

// Made, the source asks the bus nothing and hears no player; start() finds the players there, and after
// stop() none is followed.
TEST_F(MprisTest, PlayersAreFollowedFromStartToStopOnly)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("early"), QStringLiteral("Playing"));
    source = std::make_unique<MprisMusicEventSource>(*bus);
    QSignalSpy reported(source.get(), &MusicEventSource::playbackReported);
    player.setStatus(QStringLiteral("Paused"));
    // No pending-call watcher among the source's children shows that constructing it sent no call
    // to the bus.
    EXPECT_TRUE(source->findChildren<QDBusPendingCallWatcher*>().isEmpty()) << "the source asked the bus";
    deliverWhatWasSent();
    EXPECT_TRUE(source->playerNames().isEmpty());
    EXPECT_TRUE(reported.isEmpty());

    source->start();
    ASSERT_TRUE(waitForPlayers(1));
    // The start-up read gives exactly one report, for the status the player had then (Paused).
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 1; }));

    // After `stop()` the followed list is empty, and neither the old player's change nor a new
    // player's arrival is reported.
    source->stop();
    EXPECT_TRUE(source->playerNames().isEmpty());
    player.setStatus(QStringLiteral("Playing"));
    addPlayer(QStringLiteral("late"), QStringLiteral("Playing"));
    deliverWhatWasSent();
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(source->playerNames().isEmpty());
}

TEST_F(MprisTest, ChangesMergeIntoEachPlayersStateAndOnlyItsOwnStopEndsTheMusic)
{
    FakeMprisPlayer& first = addPlayer(QStringLiteral("first"));
    FakeMprisPlayer& second = addPlayer(QStringLiteral("second"));
    watch();
    ASSERT_TRUE(waitForPlayers(2));

    first.setTrack(QStringLiteral("One"), {QStringLiteral("Solo")});
    first.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));

    // A track change carries only the metadata: still playing, with the new track.
    first.setTrack(QStringLiteral("Two"), {QStringLiteral("Solo")});
    // A change carrying only Metadata keeps the last known status, so the music is still playing
    // afterwards.
    ASSERT_TRUE(waitUntil([&] { return monitor->currentTrack() == QStringLiteral("Two"); }));
    EXPECT_TRUE(monitor->isMusicPlaying());

    // Another player of the same kind (a browser tab, say) playing and pausing does not end it.
    second.setStatus(QStringLiteral("Paused"));
    // The second player's pause is its own state; the first is still Playing, so the music goes
    // on.
    first.setTrack(QStringLiteral("Three"), {QStringLiteral("Solo")});
    ASSERT_TRUE(waitUntil([&] { return monitor->currentTrack() == QStringLiteral("Three"); }));
    EXPECT_TRUE(monitor->isMusicPlaying());

    first.setStatus(QStringLiteral("Paused"));
    // Once paused, the monitor reports no source but keeps the last track.
    ASSERT_TRUE(waitUntil([&] { return !monitor->isMusicPlaying(); }));
    EXPECT_EQ(monitor->currentSource(), MusicSource::none);
    EXPECT_EQ(monitor->currentTrack(), QStringLiteral("Three"));

    // Unchanged state sends nothing further.
    const size_t before = reports.size();
    // Repeating Paused gives no report; only the second player's Playing adds one, hence exactly
    // `before + 1`.
    first.setStatus(QStringLiteral("Paused"));
    second.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));
    EXPECT_EQ(reports.size(), before + 1);
}

TEST_F(MprisTest, APlayerLeavingWhilePlayingIsItsStop)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("vlc"));
    watch();
    ASSERT_TRUE(waitForPlayers(1));
    player.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));
    // The player drops its bus name while Playing; the watcher treats that as its stop and forgets
    // the name.
    player.leave();
    ASSERT_TRUE(waitUntil([&] { return !monitor->isMusicPlaying(); }));
    EXPECT_TRUE(source->playerNames().isEmpty());
}

TEST_F(MprisTest, WhatDoesNotFitIsIgnoredAndTextsAreBounded)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("odd"));
    // Not a player's name: its signals on the player's path do not count.
    FakeMprisPlayer impostor(m_bus.address, QStringLiteral("x"));
    ASSERT_TRUE(impostor.join());
    QDBusConnection(QStringLiteral("player-x")).unregisterService(impostor.busName());
    watch();
    // Its state as read at the start.
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; }));

    impostor.setStatus(QStringLiteral("Playing"));
    // Each of these four sends is malformed in one way: the wrong interface name, a status that is
    // not a string, Metadata that is not a map, and a signal with the wrong signature.
    player.sendChanged({{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}},
                       QStringLiteral("org.example.Other"));
    player.sendChanged({{QStringLiteral("PlaybackStatus"), 7}});
    player.sendChanged({{QStringLiteral("Metadata"), QStringLiteral("not a dictionary")}});
    player.sendRaw({QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("wrong signature")});
    // A marker that does count, so everything before it has been seen.
    player.setTrack(QString(5000, u'x'), {QString(5000, u'y')});
    player.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));
    // Three reports: the start-up read, then the marker's track change and its status change; none
    // of the malformed sends counted.
    ASSERT_EQ(reports.size(), 3u) << "only the marker's two changes were reported";
    EXPECT_EQ(reports[2].id, player.busName());
    EXPECT_EQ(monitor->currentTrack().size(), MprisMusicEventSource::maxTextLength);
    EXPECT_EQ(monitor->currentArtist().size(), MprisMusicEventSource::maxTextLength);
}

namespace {

// One squatting case; `name` becomes the test's printed suffix.
struct Squatter
{
    const char* name;
    // What each of its names answers for PlaybackStatus; empty: it answers nothing at all.
    QString status;
};

class MprisSquatterTest : public MprisTest, public ::testing::WithParamInterface<Squatter>
{
};

} // namespace

// One program holding as many player names as are followed never keeps out a player that plays.
TEST_P(MprisSquatterTest, ALaterPlayerThatPlaysIsStillFollowed)
{
    // One connection, many names; with an object, each name answers as that object.
    FakeMprisPlayer squatter(m_bus.address, QStringLiteral("squat0"), GetParam().status);
    QDBusConnection squatterBus(QStringLiteral("player-squat0"));
    // With no status the squatter never joins, so its connection holds only the numbered names and
    // answers no call.
    if (!GetParam().status.isEmpty()) {
        ASSERT_TRUE(squatter.join());
    }
    // These `maxPlayers` extra names fill the followed list; when the squatter joined, it holds
    // one more name than that, and the source still follows only `maxPlayers`.
    for (int i = 1; i <= MprisMusicEventSource::maxPlayers; ++i)
        ASSERT_TRUE(squatterBus.registerService(QStringLiteral("org.mpris.MediaPlayer2.squat%1").arg(i)));
    watch();
    ASSERT_TRUE(waitForPlayers(MprisMusicEventSource::maxPlayers));
    // Their answers (or refusals) have come in once no call of the source waits any more.
    ASSERT_TRUE(waitUntil([&] { return source->findChildren<QDBusPendingCallWatcher*>().isEmpty(); }));

    // The list is already full, yet a player that reports Playing must still be taken on.
    FakeMprisPlayer& mpv = addPlayer(QStringLiteral("mpv"), QStringLiteral("Playing"));
    EXPECT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));
    EXPECT_TRUE(source->playerNames().contains(mpv.busName()));
}

// Each case is named by its `name` field, so runs print as `silent`, `invalidStatus` and `paused`.
INSTANTIATE_TEST_SUITE_P(Squatters, MprisSquatterTest,
                         ::testing::Values(Squatter{"silent", {}}, Squatter{"invalidStatus", QStringLiteral("Bogus")},
                                           Squatter{"paused", QStringLiteral("Paused")}),
                         [](const ::testing::TestParamInfo<Squatter>& info) { return std::string(info.param.name); });

// Two players: the music goes on while either plays.
TEST_F(MprisTest, OnePlayerPausingLeavesTheOtherPlaying)
{
    FakeMprisPlayer& a = addPlayer(QStringLiteral("a"), QStringLiteral("Playing"));
    FakeMprisPlayer& b = addPlayer(QStringLiteral("b"));
    watch();
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }));
    b.setStatus(QStringLiteral("Playing"));
    // Three reports: the start-up read of each player (two), then b's Playing.
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));
    b.setStatus(QStringLiteral("Paused"));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 4; }));
    // Lets the monitor handle the fourth report before its state is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor->isMusicPlaying());
    b.leave();
    // With b gone and a paused, no player plays any more.
    a.setStatus(QStringLiteral("Paused"));
    EXPECT_TRUE(waitUntil([&] { return !monitor->isMusicPlaying(); }));
}

namespace {

// A 16-bit mono WAV of a tone with a title and an artist in its INFO list.
QByteArray toneWav(int seconds)
{
    // 8000 samples per second of 16-bit mono.
    const int rate = 8000;
    QByteArray samples;
    for (int i = 0; i < rate * seconds; ++i) {
        // A 440 Hz sine at amplitude 8000, well inside the qint16 range.
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto le32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 4);
    };
    auto le16 = [](quint16 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 2);
    };
    // Builds one RIFF chunk: four-byte id, little-endian length, body padded to an even size.
    auto chunk = [&](const QByteArray& id, QByteArray body) {
        if (body.size() % 2)
            body.append('\0');
        return id + le32(quint32(body.size())) + body;
    };
    // Format chunk: PCM (1), one channel, the sample rate, 16000 bytes per second, two bytes per
    // frame, 16 bits.
    const QByteArray fmt = le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    // The INFO list carries the title (INAM) and artist (IART) as NUL-terminated strings; the test
    // expects both back as track and artist.
    const QByteArray info = QByteArray("INFO") + chunk("INAM", QByteArray("Test Tone") + '\0') +
                            chunk("IART", QByteArray("Nookling Band") + '\0');
    const QByteArray body = QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("LIST", info) + chunk("data", samples);
    // The RIFF size counts everything after the size field: "WAVE" and all chunks.
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

} // namespace

TEST_F(MprisTest, RealMpvPlayingPausedByPlayerctlAndKilled)
{
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString playerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
    QString plugin;
    // The last existing path wins; with neither present the test is skipped.
    for (const char* candidate : {"/etc/mpv/scripts/mpris.so", "/usr/lib/mpv-mpris/mpris.so"})
        if (QFile::exists(QString::fromLatin1(candidate)))
            plugin = QString::fromLatin1(candidate);
    if (mpv.isEmpty() || playerctl.isEmpty() || plugin.isEmpty())
        GTEST_SKIP() << "mpv, mpv-mpris or playerctl is not installed";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(toneWav(2));
    out.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address);
    // HOME points into the temporary directory, so the player's per-user files go there.
    env.insert(QStringLiteral("HOME"), dir.path());
    watch();
    QProcess player;
    player.setProcessEnvironment(env);
    // Null audio output and an endless loop keep the player Playing with no sound card until it is
    // paused or killed.
    player.start(mpv,
                 {QStringLiteral("--no-config"), QStringLiteral("--script=") + plugin, QStringLiteral("--ao=null"),
                  QStringLiteral("--no-video"), QStringLiteral("--loop-file=inf"), QStringLiteral("--idle=no"), file});
    ASSERT_TRUE(player.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }, 20000))
        << player.readAllStandardError().constData();
    // mpv is no known kind, so it is reported under `appleMusic`.
    EXPECT_EQ(monitor->currentSource(), MusicSource::appleMusic);
    // The player may say it plays before it has read the file's tags.
    EXPECT_TRUE(waitUntil([&] { return monitor->currentTrack() == QStringLiteral("Test Tone"); }, 10000))
        << monitor->currentTrack().toStdString();
    EXPECT_EQ(monitor->currentArtist().toStdString(), "Nookling Band");

    // Runs playerctl against mpv on the private bus and checks that it exited with 0.
    auto control = [&](const QString& command) {
        QProcess ctl;
        ctl.setProcessEnvironment(env);
        ctl.start(playerctl, {QStringLiteral("--player=mpv"), command});
        ASSERT_TRUE(ctl.waitForFinished(10000));
        EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().constData();
    };
    control(QStringLiteral("pause"));
    ASSERT_TRUE(waitUntil([&] { return !monitor->isMusicPlaying(); }, 10000));
    control(QStringLiteral("play"));
    ASSERT_TRUE(waitUntil([&] { return monitor->isMusicPlaying(); }, 10000));

    // A killed player loses its bus name; the watcher must take that as its stop.
    player.kill();
    player.waitForFinished(5000);
    EXPECT_TRUE(waitUntil([&] { return !monitor->isMusicPlaying(); }, 10000));
}
