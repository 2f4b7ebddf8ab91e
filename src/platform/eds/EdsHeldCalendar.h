#pragma once

#include "core/models/CalendarEventItem.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class EdsStoreView;
class IcsCalendarLoader;
struct IcsWindow;
typedef struct _ECalClient ECalClient;
typedef struct _GCancellable GCancellable;
typedef struct _GSource GSource;
typedef struct _GVariant GVariant;
typedef struct _GError GError;
typedef struct _GMainContext GMainContext;

// A calendar's name and colour as the store gives them.
struct EdsCalendarInfo
{
    QString title;
    QString colorHex;
};

// The events of one calendar of the store, or the open tasks with a due time of one task list, held as the store
// answers for them and read here as the file reader reads a file's (a task at its first due time). Its view's
// notices only say what to ask again: the calendar's list is asked once its view runs, could not be had or has
// not started within `kListWithoutViewMs` (and again once it runs), every notice asks for its UID's components
// and replaces what is held of it, and every move of the store's revision has the whole list checked against
// what is held (a notice need not name all a write changed). What was last held stands while the store cannot
// be read; a list that could not be read is asked again. Store thread only; made and let go there.
class EdsHeldCalendar : public std::enable_shared_from_this<EdsHeldCalendar>
{
public:
    struct Hooks
    {
        // The calendar became ready to read, or will not be (its list could not be read).
        std::function<void()> ready;
        // What it holds changed: once the answers to a burst of notices are in.
        std::function<void()> changed;
    };

    // Follows `client`'s calendar or task list: a view is made and started, then the list asked.
    static std::shared_ptr<EdsHeldCalendar> follow(ECalClient* client, Hooks hooks);
    ~EdsHeldCalendar();
    EdsHeldCalendar(const EdsHeldCalendar&) = delete;
    EdsHeldCalendar& operator=(const EdsHeldCalendar&) = delete;

    // Stops following the calendar, asking the store for nothing more and waiting on it for nothing; what is
    // held stays readable.
    void stop();

    // Whether the calendar's list is in, with the zones its events name.
    bool ready() const;
    // Whether it is not for now: its list could not be read (it is asked again).
    bool failed() const { return m_failed; }

    // A calendar's events in `window`.
    QList<CalendarEventItem> read(IcsCalendarLoader& loader, const IcsWindow& window, const EdsCalendarInfo& info,
                                  const QString& key);
    // A task list's open tasks due within `window`.
    QList<ReminderTaskItem> readTasks(const IcsWindow& window, const QString& listTitle);

    // Tests: `before` runs on the store's thread as the next view is about to be asked for, and the thread is
    // held `ms` between that view's making and its start.
    static void holdNextView(int ms, void (*before)());
    // Tests: while held, the store's answers to lists wait, unread, until let go; how many wait.
    static int holdLists(bool hold);

    // A move of the store's revision is checked once it has not moved again for `kCheckQuietMs`, and no later
    // than `kCheckLatestMs` after the first move no list has seen, however many follow: while another app
    // writes on and on, what is held is never older than that. The store sends its notices about a third of a
    // second after a write: those it announces are asked and told before the check.
    static constexpr int kCheckQuietMs = 500;
    static constexpr int kCheckLatestMs = 2000;
    // At most this many UIDs are asked for at once; past it, the calendar is read whole.
    static constexpr qsizetype kMostAsked = 32;
    // A calendar whose view has not started this long after it was taken in is listed without it.
    static constexpr int kListWithoutViewMs = 2000;

    class Events;

private:
    EdsHeldCalendar(ECalClient* client, Hooks hooks);

    void makeView();
    void list();
    void listWhenFree();
    void listed(bool read, bool changed);
    void noticed(const QSet<QByteArray>& uids);
    void ask(const QByteArray& uid);
    void answered(const QByteArray& uid, bool changed);
    void revisionMoved(const QByteArray& revision);
    void takeList(GVariant* answer, GError* error);
    // Runs `run` after `ms` on the store's thread, unless the calendar is stopped or gone by then.
    GSource* after(int ms, std::function<void(EdsHeldCalendar&)> run);
    void askZones();
    void settle();

    static void onProperty(void* client, const char* name, const char* value, void* self);

    Hooks m_hooks;
    ECalClient* m_client;
    std::shared_ptr<EdsStoreView> m_view;
    GCancellable* m_cancel;
    GMainContext* m_context;
    std::unique_ptr<Events> m_events;
    bool m_stopped = false;
    bool m_failed = false;
    bool m_filled = false;
    // The calendar's list is being read; to be read once nothing else is out.
    bool m_listing = false;
    bool m_listDue = false;
    bool m_changedSinceTold = false;
    // UIDs noticed while the list was out, asked after it; UIDs asked, and those noticed again meanwhile.
    QSet<QByteArray> m_afterList;
    QSet<QByteArray> m_asking;
    QSet<QByteArray> m_askAgain;
    int m_zonesAsked = 0;
    // The store's revision as last reported; whether it moved since the list was last asked, and since when
    // (monotonic ms).
    QByteArray m_revision;
    // The revision as the list last asked was asked.
    QByteArray m_listedAt;
    bool m_checkDue = false;
    qint64 m_dueSinceMs = 0;
    GSource* m_checkTimer = nullptr;
    // A list asked again after it could not be read, and how many in a row could not.
    GSource* m_listRetry = nullptr;
    int m_listRefusals = 0;
    // The first list, asked whether or not the view has started by then.
    GSource* m_listWithoutView = nullptr;
};
