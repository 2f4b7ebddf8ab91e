#pragma once

#include "platform/CalendarProviding.h"
#include "platform/IcsCalendarFiles.h"
#include "platform/IcsCalendarLoader.h"

#include <QFileSystemWatcher>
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
// thread of the provider's own; answers are handed back on the provider's (main) thread, so completions run
// there. Changes to the folders and files, coalesced over half a second, and an hourly tick (so a long
// session's look-ahead moves on) are announced through storeChanged(). Main thread only.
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

    const IcsSourceFolders& folders() const { return m_options.folders; }
    // Files and folders being watched, and whether a change waits to be announced (for tests).
    QStringList watchedPaths() const;
    bool hasPendingChange() const;

    static QString consentKey();

private:
    template <typename Item, typename Load, typename Completion>
    void fetch(IcsWindow window, Load load, Completion completion);
    void noteChange();
    void announceChange();
    void applyScan(const QStringList& folders, const QStringList& files);
    void rewatch();
    QStringList baseFolders() const;

    const Clock& m_clock;
    QSettings& m_settings;
    Options m_options;
    QFileSystemWatcher m_watcher;
    QSet<QString> m_scannedFolders;
    QSet<QString> m_scannedFiles;
    std::unique_ptr<Timer> m_coalesce;
    std::unique_ptr<Timer> m_hourly;
    QThreadPool m_worker;
    std::shared_ptr<std::atomic<bool>> m_stopping = std::make_shared<std::atomic<bool>>(false);
};
