#include "services/MusicMonitor.h"

#include "support/FakeMusicEventSource.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

TEST(MusicMonitor, PlaysWhileTheLastReportSaidPlaying)
{
    FakeMusicEventSource source;
    MusicMonitor monitor(source);
    monitor.startMonitoring();
    QSignalSpy changes(&monitor, &MusicMonitor::isMusicPlayingChanged);

    const struct
    {
        const char* step;
        MusicSource player;
        QVariantMap userInfo;
        bool playing;
    } steps[] = {
        {"system player plays", MusicSource::appleMusic, {{"Player State", "Playing"}}, true},
        {"capitals do not matter", MusicSource::spotify, {{"Player State", "PLAYING"}}, true},
        {"paused", MusicSource::spotify, {{"Player State", "Paused"}}, false},
        {"playing again", MusicSource::appleMusic, {{"Player State", "playing"}}, true},
        {"a report without details", MusicSource::appleMusic, {}, false},
        {"a state that is not text", MusicSource::spotify, {{"Player State", 1}}, false},
    };
    for (const auto& s : steps) {
        source.report(s.player, s.userInfo);
        EXPECT_EQ(monitor.isMusicPlaying(), s.playing) << s.step;
    }
    // Every report is announced with the value it left.
    ASSERT_EQ(changes.size(), int(std::size(steps)));
    EXPECT_EQ(changes[3][0].toBool(), true);
}

TEST(MusicMonitor, ListensOnlyWhileMonitoringAndOnlyOnce)
{
    FakeMusicEventSource source;
    MusicMonitor monitor(source);
    QSignalSpy changes(&monitor, &MusicMonitor::isMusicPlayingChanged);
    source.setPlaying(MusicSource::spotify, true);
    EXPECT_FALSE(monitor.isMusicPlaying());
    EXPECT_FALSE(monitor.isMonitoring());

    monitor.startMonitoring();
    monitor.startMonitoring();
    EXPECT_TRUE(monitor.isMonitoring());
    source.setPlaying(MusicSource::spotify, true);
    EXPECT_TRUE(monitor.isMusicPlaying());
    EXPECT_EQ(changes.size(), 1);

    monitor.stopMonitoring();
    monitor.stopMonitoring();
    EXPECT_FALSE(monitor.isMonitoring());
    source.setPlaying(MusicSource::spotify, false);
    EXPECT_TRUE(monitor.isMusicPlaying());
    EXPECT_EQ(changes.size(), 1);
}
