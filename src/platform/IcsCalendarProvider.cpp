/*
 * Serves calendar events and reminders from iCalendar files under the configured source folders,
 * but only while the settings hold the consent flag and at least one source folder can be listed.
 * Each fetch copies the folders and limits, then scans and parses the files on a single-thread
 * pool. It queues the items back to the provider's thread, where applyScan() stores the scanned
 * paths and rewatch() brings the file system watcher in line with them and the base folders.
 * Watcher signals start a half-second timer whose timeout rewatches and emits storeChanged(), and
 * an hourly timer emits it too. The shared stopping flag, set by the destructor, makes a running
 * scan quit before its next file.
 */
#include "IcsCalendarProvider.h"

#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changes arriving within this span after the first one are merged into a single storeChanged().
constexpr int kCoalesceMs = 500;
constexpr int kHourMs = 3600 * 1000;
// Events look back 30 minutes before now and reminders look back an hour, so items that just
// started are still returned.
constexpr qint64 kEventsLookBackSeconds = 1800;
constexpr qint64 kRemindersLookBackSeconds = 3600;
// Cap on look-ahead: 8784 hours, which is 366 days.
constexpr qint64 kMaxLookaheadHours = 24 * 366;

bool canListFolder(const QString& path)
{
    // A folder counts only if it is a directory the process may both read and search, since
    // listing it needs both.
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

// Builds a UTC window from now minus the look-back to now plus the clamped look-ahead. For
// example, events with 48 hours give [now−1800 s, now+172800 s], and a negative look-ahead ends
// the window at now.
IcsWindow windowFrom(const QDateTime& now, qint64 lookBackSeconds, qint64 lookaheadHours)
{
    const QDateTime utc = now.toUTC();
    return {utc.addSecs(-lookBackSeconds),
            utc.addSecs(std::clamp<qint64>(lookaheadHours, 0, kMaxLookaheadHours) * 3600)};
}

} // namespace

IcsCalendarProvider::IcsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings, Options options)
    : m_clock(clock), m_settings(settings), m_options(std::move(options)), m_coalesce(timers.createTimer()),
      m_hourly(timers.createTimer())
{
    // An injected predicate wins; otherwise the real permission check is used.
    if (!m_options.isReadable)
        m_options.isReadable = canListFolder;
    // One thread runs fetches one after another, and an expiry of -1 keeps that thread from being
    // retired when idle.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);

    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &IcsCalendarProvider::noteChange);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &IcsCalendarProvider::noteChange);
    m_coalesce->onTimeout = [this] {
        // Stopped before announcing, so the next change starts a fresh coalescing window.
        m_coalesce->stop();
        announceChange();
    };
    m_hourly->onTimeout = [this] { Q_EMIT storeChanged(); };
    m_hourly->start(kHourMs);
    // Watches the base folders before any scan has run.
    rewatch();
}

IcsCalendarProvider::IcsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings)
    : IcsCalendarProvider(clock, timers, settings, Options{})
{}

// The worker finishes before anything it reports to goes away.
IcsCalendarProvider::~IcsCalendarProvider()
{
    // A running scan stops at its next file, then the destructor blocks until the task has
    // returned.
    m_stopping->store(true);
    m_worker.waitForDone();
}

QString IcsCalendarProvider::consentKey()
{
    return QStringLiteral("Nookling_CalendarConsent");
}

bool IcsCalendarProvider::isAuthorized() const
{
    // Consent alone is not enough; folder readability is checked again on every call.
    if (!m_settings.value(consentKey()).toBool())
        return false;
    if (m_options.isReadable(m_options.folders.calendarsDir))
        return true;
    return std::any_of(m_options.folders.collectionDirs.cbegin(), m_options.folders.collectionDirs.cend(),
                       m_options.isReadable);
}

void IcsCalendarProvider::requestAccess(AccessCompletion completion)
{
    // Consent is stored even if no folder turns out to be readable.
    m_settings.setValue(consentKey(), true);
    const QString dir = m_options.folders.calendarsDir;
    if (!QFileInfo::exists(dir)) {
        // Parent folders get the default mode, and only the calendars folder itself is made with
        // 0700.
        QDir().mkpath(QFileInfo(dir).absolutePath());
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0)
            qCInfo(lcPlatform) << "Calendar folder created; put .ics files or linked calendar folders in" << dir;
        else
            qCWarning(lcPlatform) << "Cannot create the calendar folder" << dir;
    }
    // Puts the new folder and its parent under watch before answering.
    rewatch();
    const bool granted = isAuthorized();
    if (!granted)
        qCWarning(lcPlatform) << "No readable calendar folder: check the permissions of" << dir;
    // The completion runs synchronously, before requestAccess() returns.
    completion(granted);
}

void IcsCalendarProvider::fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion)
{
    // When not authorized, the completion runs at once with an empty list and the worker is never
    // started.
    if (!isAuthorized()) {
        completion({});
        return;
    }
    fetch<CalendarEventItem>(
        windowFrom(m_clock.now(), kEventsLookBackSeconds, lookaheadHours),
        [](IcsCalendarLoader& loader, const QByteArray& ics, const QString& path) { return loader.events(ics, path); },
        std::move(completion));
}

void IcsCalendarProvider::fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion)
{
    if (!isAuthorized()) {
        completion({});
        return;
    }
    fetch<ReminderTaskItem>(
        windowFrom(m_clock.now(), kRemindersLookBackSeconds, lookaheadHours),
        [](IcsCalendarLoader& loader, const QByteArray& ics, const QString& path) {
            return loader.reminders(ics, path);
        },
        std::move(completion));
}

// Copies the folders, limits and stopping flag, so the task reads no provider state off the main
// thread and keeps the flag alive for as long as it runs.
template <typename Item, typename Load, typename Completion>
void IcsCalendarProvider::fetch(IcsWindow window, Load load, Completion completion)
{
    const IcsSourceFolders folders = m_options.folders;
    const IcsLimits limits = m_options.limits;
    const std::shared_ptr<std::atomic<bool>> stopping = m_stopping;
    m_worker.start([this, folders, limits, stopping, window, load, completion] {
        const IcsScan scan = scanIcsFiles(folders);
        IcsCalendarLoader loader(window, limits);
        QList<Item> items;
        for (const QString& path : scan.files) {
            // A stop request abandons the whole fetch, so neither applyScan() nor the completion
            // runs.
            if (stopping->load())
                return;
            // Files for which readRegularFile yields nothing are skipped without failing the
            // fetch.
            if (const std::optional<QByteArray> bytes = readRegularFile(path, limits.maxFileBytes))
                items += load(loader, *bytes, path);
        }
        // Queued to the provider's thread; the destructor waits for this task, so `this` is still alive here,
        // and Qt drops the call if the provider is gone before it runs.
        QMetaObject::invokeMethod(
            this,
            [this, scan, items = std::move(items), completion] {
                // Each finished fetch replaces the scanned sets, so the watch follows files added
                // or removed since the last fetch.
                applyScan(scan.folders, scan.files);
                completion(items);
            },
            Qt::QueuedConnection);
    });
}

QStringList IcsCalendarProvider::baseFolders() const
{
    // The sources and the folders above them, so a source created later is noticed.
    QStringList folders;
    // Adds the path and its parent, each only if it is an existing directory not listed yet. For
    // example, /a/b adds /a/b and /a.
    const auto add = [&](const QString& path) {
        for (const QString& p : {path, QFileInfo(path).absolutePath()})
            if (!folders.contains(p) && QFileInfo(p).isDir())
                folders.append(p);
    };
    add(m_options.folders.calendarsDir);
    for (const QString& dir : m_options.folders.collectionDirs)
        add(dir);
    return folders;
}

void IcsCalendarProvider::applyScan(const QStringList& folders, const QStringList& files)
{
    // The sets are replaced, not merged, so paths missing from the latest scan stop being watched
    // in rewatch().
    m_scannedFolders = QSet<QString>(folders.cbegin(), folders.cend());
    m_scannedFiles = QSet<QString>(files.cbegin(), files.cend());
    rewatch();
}

void IcsCalendarProvider::rewatch()
{
    QSet<QString> wanted = m_scannedFolders + m_scannedFiles;
    for (const QString& folder : baseFolders())
        wanted.insert(folder);
    const QStringList currentList = m_watcher.files() + m_watcher.directories();
    const QSet<QString> current(currentList.cbegin(), currentList.cend());
    QStringList gone;
    // The code compares the wanted paths with the watcher's current ones, so unchanged paths keep
    // their watch and are never removed and re-added.
    for (const QString& path : current)
        if (!wanted.contains(path))
            gone.append(path);
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    QStringList added;
    for (const QString& path : std::as_const(wanted))
        if (!current.contains(path))
            added.append(path);
    // Paths that vanished meanwhile simply fail to be added.
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

QStringList IcsCalendarProvider::watchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}

void IcsCalendarProvider::noteChange()
{
    // Only the first change in a burst starts the timer and later ones do not extend it, so the
    // announcement comes 500 ms after that first change.
    if (!m_coalesce->isActive())
        m_coalesce->start(kCoalesceMs);
}

void IcsCalendarProvider::announceChange()
{
    // A file replaced by rename has lost its watch: add it again under its name.
    rewatch();
    Q_EMIT storeChanged();
}

bool IcsCalendarProvider::hasPendingChange() const
{
    // True from the first unannounced change until the timer fires.
    return m_coalesce->isActive();
}
