#pragma once

#include "platform/CalendarProviding.h"
#include "platform/calendar/IcsCalendarFiles.h"
#include "platform/calendar/IcsCalendarLoader.h"
#include "platform/calendar/IcsFolderWatcher.h"

#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class Clock;
class QSettings;
class Timer;
class Timers;

// The calendar store over iCalendar files (see IcsSourceFolders). Access is the user's consent, given by
// requestAccess() and kept in the settings, together with at least one readable source folder; both are
// checked at every read of isAuthorized(). Reading files and expanding recurrences happen on one worker
// thread of the provider's own, which keeps each file's occurrences for some days ahead until the file
// changes; answers are handed back on the provider's (main) thread, so completions run there. A fetch asked
// for while another of its kind still waits for the worker joins it. Changes in the calendar folders,
// coalesced over half a second, and an hourly tick (so a long session's look-ahead moves on) are announced
// through storeChanged() from start() to stop(); nothing is watched before start(). Main thread only.
class IcsCalendarProvider final : public CalendarProviding
{
    Q_OBJECT
public:
    // Whether a folder can be listed; a seam for tests that run as root.
    using FolderReadable = std::function<bool(const QString& path)>;

    struct Options
    {
        IcsSourceFolders folders = IcsSourceFolders::standard();
        IcsLimits limits;
        FolderReadable isReadable;
        // Whether the folders' collections are read by another store right now (the desktop's, connected):
        // asked at each fetch; they are left out while it says so.
        std::function<bool()> collectionsReadElsewhere;
    };

    IcsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings, Options options);
    IcsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings);
    ~IcsCalendarProvider() override;

    bool isAuthorized() const override;
    // Records the user's consent and creates the calendars folder (mode 0700); answers at once whether
    // access now holds.
    void requestAccess(AccessCompletion completion) override;
    void fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion) override;
    void fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion) override;
    // Watches the folders and starts the hourly tick, first firing an hour after start(); stop() removes the
    // watches and stops the tick and a change waiting to be announced.
    void start() override;
    void stop() override;

    const IcsSourceFolders& folders() const { return m_options.folders; }
    // Folders being watched, whether a change waits to be announced, and how many files the last fetches
    // read afresh (for tests).
    QStringList watchedPaths() const;
    bool hasPendingChange() const;
    qint64 filesLoaded() const;
    qint64 fetchesRun() const;

    static QString consentKey();

    struct FileCache;
    template <typename Item> struct Pending;

private:
    template <typename Item>
    void fetch(IcsWindow window, std::shared_ptr<Pending<Item>>& pending,
               std::function<void(const QList<Item>&)> completion);
    void noteChange();
    void announceChange();
    void applyScan(const IcsScan& scan);
    void rewatch();

    const Clock& m_clock;
    QSettings& m_settings;
    Options m_options;
    IcsFolderWatcher m_watcher;
    IcsScan m_lastScan;
    std::unique_ptr<Timer> m_coalesce;
    std::unique_ptr<Timer> m_hourly;
    std::shared_ptr<FileCache> m_cache;
    std::shared_ptr<Pending<CalendarEventItem>> m_pendingEvents;
    std::shared_ptr<Pending<ReminderTaskItem>> m_pendingReminders;
    QThreadPool m_worker;
    std::shared_ptr<std::atomic<bool>> m_stopping = std::make_shared<std::atomic<bool>>(false);
    // Between start() and stop(): the folders are watched.
    bool m_started = false;
};
