/*
 * Serves calendar events and tasks from .ics files. Each fetch turns the clock into a UTC window
 * and either joins the per-kind Pending job still waiting or queues a new one on a one-thread
 * pool. That job scans the folders, and FileCache::collect re-reads only the files whose stat
 * stamp changed or whose cached, wider window no longer covers the one asked for. Results are
 * posted back to the provider's thread, where applyScan re-targets the folder watches and then
 * every joined completion gets the same list. Folder changes, via the coalescing timer, and the
 * hourly timer both end in storeChanged(). The stop flag and the cache are shared pointers held by
 * queued jobs.
 */
#include "IcsCalendarProvider.h"

#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QTimeZone>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// noteChange() starts this timer only when it is idle, so a burst of changes is announced once,
// 500 ms after the first of them.
constexpr int kCoalesceMs = 500;
constexpr int kHourMs = 3600 * 1000;
// An event that began 20 minutes ago still falls in a window that starts 30 minutes back.
constexpr qint64 kEventsLookBackSeconds = 1800;
constexpr qint64 kRemindersLookBackSeconds = 3600;
// 366 days in hours; windowFrom clamps larger asks to this and negative asks to zero.
constexpr qint64 kMaxLookaheadHours = 24 * 366;
// A file's occurrences are kept for a window this much wider than the one asked for, so later fetches, whose
// window has moved on a little, find them still valid.
constexpr qint64 kCacheLookBackSeconds = 2 * 3600;
// An asked window of now−30 min..now+24 h is cached as now−2 h 30 min..now+4 days, and later
// fetches reuse it while their window stays inside.
constexpr qint64 kCacheLookAheadSeconds = 3 * 86400;

// Listing a folder needs read permission and entering it needs search permission, so both are
// checked; this is the default isReadable.
bool canListFolder(const QString& path)
{
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

// For example, a look-back of 1800 s and 48 hours ahead give [now−30 min, now+48 h] in UTC.
IcsWindow windowFrom(const QDateTime& now, qint64 lookBackSeconds, qint64 lookaheadHours)
{
    const QDateTime utc = now.toUTC();
    return {utc.addSecs(-lookBackSeconds),
            utc.addSecs(std::clamp<qint64>(lookaheadHours, 0, kMaxLookaheadHours) * 3600)};
}

// What a file was when it was read: a change of any of these means it has to be read again.
struct Stamp
{
    // Device and inode notice a file replaced by another with the same size and times; the change
    // time notices a rewrite whose modification time was set back.
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// Absent when stat fails, for example for a file deleted since the scan. Times are whole
// nanoseconds: seconds × 10⁹ + nanoseconds.
std::optional<Stamp> stampOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                 qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

// An event counts when it overlaps the window. In a 10:00–12:00 window, a 9:00–10:00 event is left
// out, because its end is not after the start, while an instant event at 10:00 is kept.
bool inWindow(const CalendarEventItem& e, const IcsWindow& w)
{
    return e.startDate <= w.end && (e.endDate > w.start || (e.endDate == e.startDate && e.startDate >= w.start));
}

// A task counts only when it has a due date inside the closed window; tasks without one are never
// returned.
bool inWindow(const ReminderTaskItem& r, const IcsWindow& w)
{
    return r.dueDate && *r.dueDate >= w.start && *r.dueDate <= w.end;
}

// Overloads chosen by the type of a null pointer, so collect<Item> finds its list without
// specialising the template.
const QList<CalendarEventItem>& itemsOf(const IcsFileItems& items, const CalendarEventItem*)
{
    return items.events;
}

const QList<ReminderTaskItem>& itemsOf(const IcsFileItems& items, const ReminderTaskItem*)
{
    return items.reminders;
}

} // namespace

// Each file's events and tasks for a window, kept until the file changes or the window runs out. Used by
// the worker thread only.
struct IcsCalendarProvider::FileCache
{
    // `covered` is the wide window the items were expanded for; `items` may hold occurrences
    // outside the asked window.
    struct Entry
    {
        Stamp stamp;
        IcsWindow covered;
        IcsFileItems items;
    };

    // `zoneId` is the system zone the entries were built under. The counters are atomics because
    // the worker raises them while the main thread reads them.
    QHash<QString, Entry> files;
    QByteArray zoneId;
    std::atomic<qint64> loaded{0};
    std::atomic<qint64> runs{0};

    // The items of `scan`'s files within `window`, reading only the files that changed; none once `stopping`.
    template <typename Item>
    std::optional<QList<Item>> collect(const IcsScan& scan, const IcsWindow& window, const IcsLimits& limits,
                                       const std::atomic<bool>& stopping)
    {
        // Floating times depend on the system's zone.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        // Floating times were converted under the old zone, so every entry is stale.
        if (zone != zoneId) {
            files.clear();
            zoneId = zone;
        }
        const QSet<QString> present(scan.files.cbegin(), scan.files.cend());
        // Entries of files no longer scanned are dropped, so the cache holds only present files.
        files.removeIf([&](const auto& entry) { return !present.contains(entry.key()); });

        const IcsWindow wide{window.start.addSecs(-kCacheLookBackSeconds), window.end.addSecs(kCacheLookAheadSeconds)};
        // One loader for the whole run: its step budget is shared by every file read in this
        // fetch.
        IcsCalendarLoader loader(wide, limits);
        loader.setCancel(&stopping);
        QList<Item> items;
        for (const QString& path : scan.files) {
            // Stopping yields no list, and the caller then answers no completions.
            if (stopping.load())
                return std::nullopt;
            const std::optional<Stamp> stamp = stampOf(path);
            // The file vanished after the scan: forget it and contribute nothing.
            if (!stamp) {
                files.remove(path);
                continue;
            }
            auto entry = files.find(path);
            // Read afresh when the file is new or changed, or when the cached window misses either
            // end of the asked one.
            if (entry == files.end() || entry->stamp != *stamp || entry->covered.start > window.start ||
                entry->covered.end < window.end) {
                // The stamp is taken before reading, so a write during the read leaves a stale
                // stamp and the next fetch reads again. A file readRegularFile refuses is cached
                // with no items until it changes.
                Entry fresh{*stamp, wide, {}};
                if (const std::optional<QByteArray> bytes = readRegularFile(path, limits.maxFileBytes))
                    fresh.items = loader.load(*bytes, path);
                // Items from a load cut short by the stop flag are not cached.
                if (stopping.load())
                    return std::nullopt;
                // Counts files read afresh, not cache hits.
                loaded.fetch_add(1);
                entry = files.insert(path, std::move(fresh));
            }
            // The cached wider set is filtered down to the asked window.
            for (const Item& item : itemsOf(entry->items, static_cast<const Item*>(nullptr)))
                if (inWindow(item, window))
                    items.append(item);
        }
        return items;
    }
};

// A fetch waiting for the worker: later fetches of the same kind join it until it starts.
template <typename Item> struct IcsCalendarProvider::Pending
{
    // The mutex guards all three fields, which the main thread writes while joining and the worker
    // reads when it starts.
    QMutex mutex;
    bool started = false;
    IcsWindow window;
    QList<std::function<void(const QList<Item>&)>> completions;
};

IcsCalendarProvider::IcsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings, Options options)
    : m_clock(clock), m_settings(settings), m_options(std::move(options)), m_coalesce(timers.createTimer()),
      m_hourly(timers.createTimer()), m_cache(std::make_shared<FileCache>())
{
    // Without a test seam, readability is the real permission check.
    if (!m_options.isReadable)
        m_options.isReadable = canListFolder;
    // One thread that never expires: collect never runs twice at once, so FileCache needs no lock,
    // and libical is used from that one thread.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);

    connect(&m_watcher, &IcsFolderWatcher::changed, this, &IcsCalendarProvider::noteChange);
    // Stopped first so that one run of changes announces once.
    m_coalesce->onTimeout = [this] {
        m_coalesce->stop();
        announceChange();
    };
    // Listeners fetch again, and their window moves on with the clock.
    m_hourly->onTimeout = [this] { Q_EMIT storeChanged(); };
}

IcsCalendarProvider::IcsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings)
    : IcsCalendarProvider(clock, timers, settings, Options{})
{}

void IcsCalendarProvider::start()
{
    // Set before rewatch(), which does nothing while not started.
    m_started = true;
    rewatch();
    if (!m_hourly->isActive())
        m_hourly->start(kHourMs);
}

void IcsCalendarProvider::stop()
{
    m_started = false;
    m_hourly->stop();
    m_coalesce->stop();
    // An empty list removes every watch.
    m_watcher.setFolders({}, {});
}

// The worker finishes before anything it reports to goes away.
IcsCalendarProvider::~IcsCalendarProvider()
{
    // The flag makes a running collect and its loader give up soon; waitForDone() then blocks
    // until the task ends, so no task touches `this` after destruction.
    m_stopping->store(true);
    m_worker.waitForDone();
}

QString IcsCalendarProvider::consentKey()
{
    return QStringLiteral("Nookling_CalendarConsent");
}

bool IcsCalendarProvider::isAuthorized() const
{
    // Consent alone is not enough: the calendars folder, or one of the collection folders, must
    // also be listable.
    if (!m_settings.value(consentKey()).toBool())
        return false;
    if (m_options.isReadable(m_options.folders.calendarsDir))
        return true;
    return std::any_of(m_options.folders.collectionDirs.cbegin(), m_options.folders.collectionDirs.cend(),
                       m_options.isReadable);
}

void IcsCalendarProvider::requestAccess(AccessCompletion completion)
{
    m_settings.setValue(consentKey(), true);
    const QString dir = m_options.folders.calendarsDir;
    // The parent is made with mkpath; the folder itself is made with mkdir so that it gets mode
    // 0700, less the umask.
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0)
            qCInfo(lcPlatform) << "Calendar folder created; put .ics files or linked calendar folders in" << dir;
        else
            qCWarning(lcPlatform) << "Cannot create the calendar folder" << dir;
    }
    // Watches the new folder when started, before access is judged.
    rewatch();
    const bool granted = isAuthorized();
    if (!granted)
        qCWarning(lcPlatform) << "No readable calendar folder: check the permissions of" << dir;
    // Called at once, on the caller's thread.
    completion(granted);
}

void IcsCalendarProvider::fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion)
{
    // Without access the answer is an empty list at once, and the worker is not used.
    if (!isAuthorized()) {
        completion({});
        return;
    }
    fetch<CalendarEventItem>(windowFrom(m_clock.now(), kEventsLookBackSeconds, lookaheadHours), m_pendingEvents,
                             std::move(completion));
}

void IcsCalendarProvider::fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion)
{
    if (!isAuthorized()) {
        completion({});
        return;
    }
    fetch<ReminderTaskItem>(windowFrom(m_clock.now(), kRemindersLookBackSeconds, lookaheadHours), m_pendingReminders,
                            std::move(completion));
}

template <typename Item>
void IcsCalendarProvider::fetch(IcsWindow window, std::shared_ptr<Pending<Item>>& pending,
                                std::function<void(const QList<Item>&)> completion)
{
    // A job not yet started takes this completion and the newer window; all joined completions
    // then get the items for that last window. Once started, a new job replaces it, and the old
    // one lives on through the task's own reference.
    if (pending) {
        QMutexLocker lock(&pending->mutex);
        if (!pending->started) {
            // The waiting fetch answers for the latest window.
            pending->window = window;
            pending->completions.append(std::move(completion));
            return;
        }
    }
    pending = std::make_shared<Pending<Item>>();
    pending->window = window;
    pending->completions.append(std::move(completion));

    // Copied, so the worker reads its own values. collectionsReadElsewhere is asked here, on the
    // provider's thread, once per fetch.
    IcsSourceFolders folders = m_options.folders;
    if (m_options.collectionsReadElsewhere && m_options.collectionsReadElsewhere())
        folders.collectionDirs.clear();
    const IcsLimits limits = m_options.limits;
    const std::shared_ptr<std::atomic<bool>> stopping = m_stopping;
    const std::shared_ptr<FileCache> cache = m_cache;
    m_worker.start([this, folders, limits, stopping, cache, job = pending] {
        IcsWindow asked;
        {
            // `started` is set under the lock before the window is read, so a fetch arriving later
            // starts its own job instead of joining one that would ignore its window.
            QMutexLocker lock(&job->mutex);
            job->started = true;
            asked = job->window;
        }
        cache->runs.fetch_add(1);
        const IcsScan scan = scanIcsFiles(folders);
        std::optional<QList<Item>> items = cache->template collect<Item>(scan, asked, limits, *stopping);
        // Stopped: completions are never called.
        if (!items)
            return;
        // Queued to the provider's thread; the destructor waits for this task, so `this` is still alive here,
        // and Qt drops the call if the provider is gone before it runs.
        QMetaObject::invokeMethod(
            this,
            [this, scan, items = std::move(*items), job] {
                // Watches follow the scan before the answers are given.
                applyScan(scan);
                for (const auto& completion : job->completions)
                    completion(items);
            },
            Qt::QueuedConnection);
    });
}

void IcsCalendarProvider::applyScan(const IcsScan& scan)
{
    m_lastScan = scan;
    rewatch();
}

void IcsCalendarProvider::rewatch()
{
    if (!m_started)
        return;
    QList<IcsFolderWatcher::Folder> watched;
    // Each source's parent (or the nearest folder above a missing source) notices the source appear or go;
    // nothing else there wakes the reader (the pet's own file is saved beside the calendars folder).
    const auto addSource = [&](const QString& dir) {
        QFileInfo source(dir);
        // A missing source is climbed until its parent exists. For /a/b/c with /a present and /a/b
        // missing, /a is watched for the entry "b" only.
        while (!source.isRoot() && !QFileInfo(source.absolutePath()).isDir())
            source.setFile(source.absolutePath());
        if (!source.isRoot())
            watched.append({source.absolutePath(), {source.fileName()}});
        // An existing source is watched whole as well.
        if (QFileInfo(dir).isDir())
            watched.append({dir, {}});
    };
    addSource(m_options.folders.calendarsDir);
    for (const QString& dir : m_options.folders.collectionDirs)
        addSource(dir);
    // Folders the last scan found are watched whole, and its folder list lets the watcher notice
    // when a linked folder is removed.
    for (const QString& folder : std::as_const(m_lastScan.watchFolders))
        watched.append({folder, {}});
    m_watcher.setFolders(watched, m_lastScan.folders);
}

QStringList IcsCalendarProvider::watchedPaths() const
{
    return m_watcher.folders();
}

qint64 IcsCalendarProvider::filesLoaded() const
{
    return m_cache->loaded.load();
}

qint64 IcsCalendarProvider::fetchesRun() const
{
    return m_cache->runs.load();
}

void IcsCalendarProvider::noteChange()
{
    // Later changes do not restart the timer, so the wait never grows past 500 ms from the first
    // change.
    if (!m_coalesce->isActive())
        m_coalesce->start(kCoalesceMs);
}

void IcsCalendarProvider::announceChange()
{
    // A folder replaced under its name has lost its watch: add it again.
    rewatch();
    Q_EMIT storeChanged();
}

bool IcsCalendarProvider::hasPendingChange() const
{
    // True from the first noticed change until it is announced.
    return m_coalesce->isActive();
}
