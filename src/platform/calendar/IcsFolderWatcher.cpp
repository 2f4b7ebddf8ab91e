/*
 * Watches folders through Linux inotify and emits changed() once for each batch of events that
 * matter. setFolders merges the requests into one watch per path, either for the whole folder or
 * for named entries only, and keeps the path-to-descriptor and descriptor-to-watch maps in step.
 * When the nonblocking descriptor becomes readable, the socket notifier calls readEvents, which
 * drains every pending event, judges each with counts() and drops watches the kernel has ended.
 * The known folders let the removal of a folder link count, since its path can no longer be
 * checked by then.
 */
#include "IcsFolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IN_ONLYDIR makes adding a watch fail on anything but a folder; the self events report the
// watched folder itself deleted or moved.
constexpr quint32 kMask = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isCalendarName(const QString& name)
{
    return name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

bool isFolder(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

IcsFolderWatcher::IcsFolderWatcher(QObject* parent) : QObject(parent)
{
    // On failure m_fd stays negative and no notifier exists: nothing is ever watched and changed()
    // is never emitted.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcsFolderWatcher::readEvents);
}

IcsFolderWatcher::~IcsFolderWatcher()
{
    // Deleted before the descriptor is closed, so the notifier never polls a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void IcsFolderWatcher::setFolders(const QList<Folder>& folders, const QStringList& knownFolders)
{
    m_knownFolders = QSet<QString>(knownFolders.cbegin(), knownFolders.cend());
    if (m_fd < 0)
        return;
    // A folder wanted whole and for single entries is watched whole.
    QHash<QString, QStringList> wanted;
    // A whole-folder request wins. {/a, ["b"]} and {/a, []} give /a whole, while {/a, ["b"]} and
    // {/a, ["c"]} give ["b", "c"].
    for (const Folder& folder : folders) {
        const auto known = wanted.constFind(folder.path);
        if (known == wanted.cend())
            wanted.insert(folder.path, folder.onlyEntries);
        else if (!known->isEmpty())
            wanted[folder.path] = folder.onlyEntries.isEmpty() ? QStringList() : *known + folder.onlyEntries;
    }
    for (auto it = m_byPath.begin(); it != m_byPath.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(m_fd, it.value());
        m_byDescriptor.remove(it.value());
        it = m_byPath.erase(it);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // Re-adding an existing path refreshes its watch: a folder replaced under the same name is followed.
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(it.key()).constData(), kMask);
        // The folder is gone or is not a folder: its stored mapping is forgotten.
        if (wd < 0) {
            if (const auto old = m_byPath.constFind(it.key()); old != m_byPath.cend()) {
                m_byDescriptor.remove(*old);
                m_byPath.remove(it.key());
            }
            continue;
        }
        // A different descriptor means the path now names another folder, so the old descriptor's
        // record is dropped.
        if (const auto old = m_byPath.constFind(it.key()); old != m_byPath.cend() && *old != wd)
            m_byDescriptor.remove(*old);
        m_byPath.insert(it.key(), wd);
        m_byDescriptor.insert(wd, {it.key(), it.value()});
    }
}

QStringList IcsFolderWatcher::folders() const
{
    return m_byPath.keys();
}

bool IcsFolderWatcher::counts(const Watch& watch, quint32 mask, const QString& name) const
{
    // Overflow and the loss of the watched folder itself always count, whatever the filter.
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW))
        return true;
    if (!watch.onlyEntries.isEmpty())
        return watch.onlyEntries.contains(name);
    if (isCalendarName(name) || (mask & IN_ISDIR))
        return true;
    // A link to a folder, made or removed.
    const QString path = watch.path + u'/' + name;
    // A removed path cannot be examined any more, so only folders the last scan knew count.
    if (mask & (IN_DELETE | IN_MOVED_FROM))
        return m_knownFolders.contains(path);
    return (mask & (IN_CREATE | IN_MOVED_TO)) && isFolder(path);
}

void IcsFolderWatcher::readEvents()
{
    alignas(struct inotify_event) char buffer[16 * 1024];
    bool relevant = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // The read is retried after a signal; it stops at end or error, which includes EAGAIN once
        // the queue is drained.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // Each record is a header followed by a name of `len` bytes.
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            // Overflow means events were lost, so a change is assumed.
            if (event->mask & IN_Q_OVERFLOW) {
                relevant = true;
                continue;
            }
            const auto watch = m_byDescriptor.constFind(event->wd);
            if (watch == m_byDescriptor.cend())
                continue;
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // Once one event counts, the others are not judged, but the loop still runs for the
            // IN_IGNORED bookkeeping.
            if (!relevant && counts(*watch, event->mask, name))
                relevant = true;
            // The kernel has ended this watch, so both maps forget it and a later setFolders adds
            // it afresh.
            if (event->mask & IN_IGNORED) {
                m_byPath.remove(watch->path);
                m_byDescriptor.remove(event->wd);
            }
        }
    }
    // At most one signal per drain, however many events counted.
    if (relevant)
        Q_EMIT changed();
}
