/*
 * Turns MPRIS bus traffic into playback reports. start() subscribes to NameOwnerChanged and
 * PropertiesChanged, then lists the bus names; each player name goes through addPlayer, which asks
 * for all its properties with GetAll. Replies and later PropertiesChanged signals both feed merge
 * and then reportIfChanged, so one path updates a Player and decides whether to emit. Signals
 * carry only the sender's unique name, so m_nameByOwner maps that owner to a followed name in
 * m_players, and add and remove keep both maps in step. Pending calls are children of this object
 * so that stop() can discard them.
 */
#include "MprisMusicEventSource.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <optional>
#include <utility>

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kNamePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The states a player reports; anything else is not a player's.
bool isPlaybackStatus(const QString& status)
{
    return status == u"Playing" || status == u"Paused" || status == u"Stopped";
}

bool isPlayerName(const QString& name)
{
    // The bare prefix "org.mpris.MediaPlayer2." is rejected, while "org.mpris.MediaPlayer2.vlc"
    // passes.
    return name.startsWith(kNamePrefix) && name.size() > kNamePrefix.size();
}

MusicSource sourceOf(const QString& name)
{
    // Every name not ending in ".spotify" reports as appleMusic; e.g. "org.mpris.MediaPlayer2.vlc"
    // does.
    return name.endsWith(QLatin1String(".spotify")) ? MusicSource::spotify : MusicSource::appleMusic;
}

QString bounded(const QString& text)
{
    // Cuts at maxTextLength UTF-16 units, one fewer when the last kept unit is a high surrogate,
    // so no half surrogate pair is kept: the result is 512 or 511 units long.
    if (text.size() <= MprisMusicEventSource::maxTextLength)
        return text;
    qsizetype cut = MprisMusicEventSource::maxTextLength;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

QVariant unwrapped(QVariant value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// An a{sv} as it comes off the bus, or nothing when it is something else.
std::optional<QVariantMap> dictionary(const QVariant& value)
{
    // Arguments still in bus form must carry signature a{sv} before qdbus_cast decodes them; maps
    // already decoded, as nested values may be, are taken as they are.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = qvariant_cast<QDBusArgument>(value);
        if (argument.currentSignature() != QLatin1String("a{sv}"))
            return std::nullopt;
        return qdbus_cast<QVariantMap>(argument);
    }
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    return std::nullopt;
}

std::optional<QString> text(const QVariant& value)
{
    const QVariant v = unwrapped(value);
    // A non-string gives nothing, so merge keeps the old status rather than storing a wrong type.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return bounded(v.toString());
}

// xesam:artist is a list of names; a single name is taken too.
std::optional<QString> artists(const QVariant& value)
{
    QVariant v = unwrapped(value);
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = qvariant_cast<QDBusArgument>(v);
        if (argument.currentSignature() != QLatin1String("as"))
            return std::nullopt;
        // A list ["A", "B"] becomes "A, B" and is bounded after joining; any type other than a
        // list or a string gives nothing.
        v = qdbus_cast<QStringList>(argument);
    }
    if (v.typeId() == QMetaType::QStringList)
        return bounded(v.toStringList().join(QStringLiteral(", ")));
    return text(v);
}

} // namespace

MprisMusicEventSource::MprisMusicEventSource(const QDBusConnection& bus, QObject* parent)
    : MusicEventSource(parent), m_bus(bus)
{}

MprisMusicEventSource::~MprisMusicEventSource()
{
    // Stopping here drops the bus subscriptions that point at this object.
    stop();
}

void MprisMusicEventSource::start()
{
    // A repeated start, or one with no connection, does nothing; m_started is only set once
    // signals are really subscribed.
    if (m_started || !m_bus.isConnected())
        return;
    m_started = true;
    m_bus.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QDBusMessage)));
    // From any sender: a signal counts only when it comes from a player's owner.
    m_bus.connect(QString(), kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QDBusMessage)));

    const QDBusMessage list =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames"));
    // Parented to this so stop() can delete the watcher before it finishes, which discards its
    // callback.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError())
            return;
        // Listed names start without an owner, which readAll learns from the reply; a name already
        // added by NameOwnerChanged is not added again.
        for (const QString& name : reply.value())
            if (isPlayerName(name) && !m_players.contains(name))
                addPlayer(name, QString());
    });
}

void MprisMusicEventSource::stop()
{
    // Returns at once when not started; otherwise clears the flag, so a second stop does nothing.
    if (!std::exchange(m_started, false))
        return;
    m_bus.disconnect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                     SLOT(onNameOwnerChanged(QDBusMessage)));
    m_bus.disconnect(QString(), kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(onPropertiesChanged(QDBusMessage)));
    qDeleteAll(findChildren<QDBusPendingCallWatcher*>(Qt::FindDirectChildrenOnly));
    m_players.clear();
    m_nameByOwner.clear();
}

QStringList MprisMusicEventSource::playerNames() const
{
    QStringList names = m_players.keys();
    names.sort();
    return names;
}

void MprisMusicEventSource::onNameOwnerChanged(const QDBusMessage& message)
{
    // The signature is checked before args[0..2] are read.
    if (message.signature() != QLatin1String("sss"))
        return;
    const QList<QVariant> args = message.arguments();
    const QString name = args[0].toString();
    if (!isPlayerName(name))
        return;
    const QString oldOwner = args[1].toString();
    const QString newOwner = args[2].toString();
    // A transfer between two owners removes the player, reporting its stop if it had reported, and
    // then adds it again with fresh state and a new GetAll.
    if (!oldOwner.isEmpty())
        removePlayer(name);
    if (!newOwner.isEmpty())
        addPlayer(name, newOwner);
}

void MprisMusicEventSource::addPlayer(const QString& name, const QString& owner)
{
    // When full and makeRoom finds no place, the newcomer is not followed.
    if (m_players.size() >= maxPlayers && !makeRoom())
        return;
    Player player;
    player.name = name;
    player.owner = owner;
    // Arrival numbers start at 1 and only grow, so a lower number always means found earlier.
    player.arrival = ++m_arrivals;
    m_players.insert(name, player);
    // One owner may hold several player names; its signals go to the first.
    if (!owner.isEmpty() && !m_nameByOwner.contains(owner))
        m_nameByOwner.insert(owner, name);
    readAll(name);
}

bool MprisMusicEventSource::makeRoom()
{
    // A name that has not said it is a player goes first, then a player that does not play; the earliest
    // of them. Players that play keep their places.
    const auto rank = [](const Player& p) { return p.status.isEmpty() ? 0 : p.status != u"Playing" ? 1 : 2; };
    const Player* leaving = nullptr;
    for (const Player& p : std::as_const(m_players)) {
        // Lowest rank first, then earliest arrival: against {rank 1, arrival 3}, {rank 0, arrival
        // 9} is the one to leave.
        if (rank(p) < 2 && (!leaving || std::pair(rank(p), p.arrival) < std::pair(rank(*leaving), leaving->arrival)))
            leaving = &p;
    }
    if (!leaving)
        return false;
    // The name is copied first because `leaving` points into m_players, which removePlayer erases
    // from.
    const QString name = leaving->name;
    removePlayer(name);
    return true;
}

void MprisMusicEventSource::removePlayer(const QString& name)
{
    const auto it = m_players.find(name);
    if (it == m_players.end())
        return;
    const Player player = *it;
    m_players.erase(it);
    // Only the name that the owner's signals go to needs a replacement; other names of that owner
    // leave the owner map as it is.
    if (m_nameByOwner.value(player.owner) == name) {
        m_nameByOwner.remove(player.owner);
        // Its owner's signals go to another name it holds, if any.
        for (const Player& other : std::as_const(m_players)) {
            // Whichever of the owner's other names the hash yields first takes over.
            if (other.owner == player.owner) {
                m_nameByOwner.insert(other.owner, other.name);
                break;
            }
        }
    }
    // Gone while playing counts as its stop; the watcher ignores it otherwise.
    if (player.reported)
        Q_EMIT playbackReported(sourceOf(name), name, {});
}

void MprisMusicEventSource::readAll(const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(name, kPlayerPath, kProperties, QStringLiteral("GetAll"));
    call << kPlayerInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // The player may have been removed since the call went out, so it is looked up again by
        // name.
        const auto it = m_players.find(name);
        if (it == m_players.end() || reply.type() != QDBusMessage::ReplyMessage ||
            reply.signature() != QLatin1String("a{sv}"))
            return;
        // The reply comes from the name's owner: found by ListNames, this is where it is learnt.
        if (it->owner.isEmpty()) {
            // reply.service() is the sender's unique name, the same value that PropertiesChanged
            // signals carry.
            it->owner = reply.service();
            if (!m_nameByOwner.contains(it->owner))
                m_nameByOwner.insert(it->owner, name);
        }
        // A reply with no arguments gives an invalid value, which dictionary rejects.
        if (const std::optional<QVariantMap> all = dictionary(reply.arguments().value(0))) {
            merge(*it, *all);
            reportIfChanged(*it);
        }
    });
}

void MprisMusicEventSource::onPropertiesChanged(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("sa{sv}as"))
        return;
    // An unknown sender maps to an empty name, which the next check rejects.
    const QString name = m_nameByOwner.value(message.service());
    const auto it = m_players.find(name);
    if (name.isEmpty() || it == m_players.end())
        return;
    const QList<QVariant> args = message.arguments();
    // Changes to other interfaces on the same path are ignored; the list of invalidated properties
    // is not used.
    if (args[0].toString() != kPlayerInterface)
        return;
    if (const std::optional<QVariantMap> changed = dictionary(args[1])) {
        merge(*it, *changed);
        reportIfChanged(*it);
    }
}

void MprisMusicEventSource::merge(Player& player, const QVariantMap& changed)
{
    // A status outside Playing, Paused and Stopped leaves the old one in place.
    if (const auto it = changed.find(QStringLiteral("PlaybackStatus")); it != changed.end())
        if (const std::optional<QString> status = text(*it); status && isPlaybackStatus(*status))
            player.status = *status;
    if (const auto it = changed.find(QStringLiteral("Metadata")); it != changed.end()) {
        // New metadata replaces the old whole.
        if (const std::optional<QVariantMap> metadata = dictionary(unwrapped(*it))) {
            // A missing or wrong-typed title or artist becomes empty instead of keeping the old
            // track's value.
            player.title = text(metadata->value(QStringLiteral("xesam:title"))).value_or(QString());
            player.artist = artists(metadata->value(QStringLiteral("xesam:artist"))).value_or(QString());
        }
    }
}

void MprisMusicEventSource::reportIfChanged(Player& player)
{
    // Nothing is reported until a valid status has arrived, so metadata that comes earlier waits
    // for it.
    if (player.status.isEmpty())
        return;
    if (player.reported && player.reportedStatus == player.status && player.reportedTitle == player.title &&
        player.reportedArtist == player.artist)
        return;
    player.reported = true;
    player.reportedStatus = player.status;
    player.reportedTitle = player.title;
    player.reportedArtist = player.artist;
    const MusicSource source = sourceOf(player.name);
    // Playing "X" by "A" on the spotify source gives {Player State: Playing, Track: X, Artist: A};
    // other sources use the key Name instead of Track.
    Q_EMIT playbackReported(
        source, player.name,
        QVariantMap{{QStringLiteral("Player State"), player.status},
                    {source == MusicSource::spotify ? QStringLiteral("Track") : QStringLiteral("Name"), player.title},
                    {QStringLiteral("Artist"), player.artist}});
}
