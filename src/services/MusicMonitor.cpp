/*
 * Turns players' playback reports into published playback state. A report from the event source is
 * parsed by player kind into a Playback and then queued. When it runs, apply keeps a list of
 * playing players by id and picks which one is shown. Simulated reports go through the same queue.
 */
#include "MusicMonitor.h"

#include "core/util/Observable.h"
#include "platform/MusicEventSource.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// A missing key or any value not held as a string gives empty text.
QString textValue(const QVariantMap& userInfo, const QString& key)
{
    const QVariant value = userInfo.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString stateOf(const QVariantMap& userInfo)
{
    // Lowercased, so "Playing" and "playing" compare equal.
    return textValue(userInfo, QStringLiteral("Player State")).toLower();
}

} // namespace

MusicMonitor::MusicMonitor(MusicEventSource& source, QObject* parent) : QObject(parent), m_source(source) {}

MusicMonitor::~MusicMonitor()
{
    stop();
}

void MusicMonitor::start()
{
    stop();
    m_subscription = connect(&m_source, &MusicEventSource::playbackReported, this, &MusicMonitor::handleReport);
}

void MusicMonitor::stop()
{
    disconnect(m_subscription);
    m_subscription = {};
}

MusicMonitor::Playback MusicMonitor::parseAppleMusic(const QVariantMap& userInfo)
{
    return {stateOf(userInfo) == u"playing", textValue(userInfo, QStringLiteral("Name")),
            textValue(userInfo, QStringLiteral("Artist"))};
}

MusicMonitor::Playback MusicMonitor::parseSpotify(const QVariantMap& userInfo)
{
    const QString state = stateOf(userInfo);
    const QVariant track = userInfo.value(QStringLiteral("Track"));
    // Spotify counts "playing" or "kpsp" as playing, and takes its track from "Track" when that is
    // a string, otherwise from "Name".
    return {state == u"playing" || state == u"kpsp",
            track.typeId() == QMetaType::QString ? track.toString() : textValue(userInfo, QStringLiteral("Name")),
            textValue(userInfo, QStringLiteral("Artist"))};
}

void MusicMonitor::handleReport(MusicSource player, const QString& playerId, const QVariantMap& userInfo)
{
    // Reports with no player kind are dropped before parsing.
    if (player == MusicSource::none)
        return;
    const Playback p = player == MusicSource::spotify ? parseSpotify(userInfo) : parseAppleMusic(userInfo);
    updatePlayback(p.isPlaying, p.track, p.artist, player, playerId);
}

void MusicMonitor::updatePlayback(bool isPlaying, const QString& track, const QString& artist, MusicSource source,
                                  const QString& playerId)
{
    // Queued on this object, so reports apply in a later loop turn in arrival order; the arguments
    // are captured by value and outlive the caller's.
    QMetaObject::invokeMethod(
        this, [=, this] { apply(isPlaying, track, artist, source, playerId); }, Qt::QueuedConnection);
}

void MusicMonitor::simulatePlayback(bool isPlaying, const QString& track, const QString& artist, MusicSource source,
                                    const QString& playerId)
{
    updatePlayback(isPlaying, track, artist, source, playerId);
}

void MusicMonitor::apply(bool isPlaying, const QString& track, const QString& artist, MusicSource source,
                         const QString& playerId)
{
    if (source == MusicSource::none)
        return;
    // An empty id stands for the one player of that kind, so two id-less Spotify reports update
    // the same entry.
    const QString id = playerId.isEmpty() ? rawValue(source) : playerId;
    const auto known = std::find_if(m_playing.begin(), m_playing.end(), [&](const Player& p) { return p.id == id; });
    // Erasing and re-appending moves a player that reports again to the end, so each id appears
    // once and the list stays ordered by last start.
    if (isPlaying) {
        if (known != m_playing.end())
            m_playing.erase(known);
        m_playing.append({id, source, track, artist});
        m_currentPlayerId = id;
        publish(this, m_isMusicPlaying, true);
        publish(this, m_currentTrack, track);
        publish(this, m_currentArtist, artist);
        publish(this, m_currentSource, source);
        return;
    }
    // A player that was not playing changes nothing.
    if (known == m_playing.end())
        return;
    m_playing.erase(known);
    // A stopped player that was not shown leaves the published state unchanged.
    if (m_currentPlayerId != id)
        return;
    // The music goes on while another player still plays: the last one that started is shown.
    if (!m_playing.isEmpty()) {
        // Example: A starts, then B starts, then B stops. B is erased and A is shown again with
        // the track it stored.
        const Player next = m_playing.last();
        m_currentPlayerId = next.id;
        publish(this, m_currentTrack, next.track);
        publish(this, m_currentArtist, next.artist);
        publish(this, m_currentSource, next.source);
        return;
    }
    // Track and artist stay.
    m_currentPlayerId.clear();
    publish(this, m_isMusicPlaying, false);
    publish(this, m_currentSource, MusicSource::none);
}
