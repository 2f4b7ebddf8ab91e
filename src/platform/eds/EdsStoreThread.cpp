#include "EdsStoreThread.h"

#include "platform/eds/EdsHeldCalendar.h"
#include "platform/eds/EdsLater.h"
#include "platform/eds/EdsStoreView.h"

#include "platform/calendar/IcsCalendarLoader.h"
#include "platform/Logging.h"
#include "platform/WallTime.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <list>
#include <utility>
#include <string>
#include <thread>
#include <vector>

// Built with QT_NO_KEYWORDS: GLib's headers use `signals` as a name.
#include <libecal/libecal.h>

namespace {

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Owned GLib text, freed when it goes.
QString takeText(gchar* value)
{
    QString out = text(value);
    g_free(value);
    return out;
}

void logError(const char* what, GError* error)
{
    if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        qCWarning(lcPlatform) << "Calendar store:" << what << text(error->message);
    g_clear_error(&error);
}

ICalTimezone* localZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    ICalTimezone* zone = id.isEmpty() ? nullptr : i_cal_timezone_get_builtin_timezone(id.constData());
    return zone ? zone : i_cal_timezone_get_utc_timezone();
}

// Offsets of a zone of the store (or of local time, with none), as wall-clock times are read.
std::function<int(qint64)> offsetsOf(ICalTimezone* zone)
{
    if (!zone)
        return walltime::localOffsetAt;
    return [zone](qint64 secs) {
        ICalTime* at = i_cal_time_new_from_timet_with_zone(time_t(secs), 0, i_cal_timezone_get_utc_timezone());
        const int offset = i_cal_timezone_get_utc_offset_of_utc_time(zone, at, nullptr);
        g_object_unref(at);
        return offset;
    };
}

// Where `t`'s fields are read: UTC, its own zone, else `zone` (none: local time).
ICalTimezone* zoneOf(ICalTime* t, ICalTimezone* zone)
{
    if (i_cal_time_is_utc(t))
        return i_cal_timezone_get_utc_timezone();
    ICalTimezone* own = i_cal_time_get_timezone(t);
    return own ? own : zone;
}

bool isUsable(ICalTime* t)
{
    return t && !i_cal_time_is_null_time(t) && i_cal_time_is_valid_time(t);
}

QDate dateOf(ICalTime* t)
{
    return QDate(i_cal_time_get_year(t), i_cal_time_get_month(t), i_cal_time_get_day(t));
}

QTime timeOf(ICalTime* t)
{
    return QTime(i_cal_time_get_hour(t), i_cal_time_get_minute(t), std::clamp(i_cal_time_get_second(t), 0, 59));
}

// The instant of `t`: a date is its local midnight, a time is read in `zoneOf(t, zone)` as the file reader
// reads wall-clock times.
QDateTime instantOf(ICalTime* t, ICalTimezone* zone)
{
    if (!isUsable(t))
        return {};
    if (i_cal_time_is_date(t))
        return walltime::localMidnight(dateOf(t));
    return walltime::toUtc(dateOf(t), timeOf(t), offsetsOf(zoneOf(t, zone)));
}


// The zone a TZID names: a built-in one, else the store's own definition as `client` holds it (asked of the store
// beforehand: see `unknownZones`); null when none.
ICalTimezone* zoneNamed(ECalClient* client, const char* tzid)
{
    if (ICalTimezone* builtIn = i_cal_timezone_get_builtin_timezone(tzid))
        return builtIn;
    return e_timezone_cache_get_timezone(E_TIMEZONE_CACHE(client), tzid);
}

// The zones the due times of `comps` name that `client` does not hold yet.
QSet<QByteArray> unknownZones(GSList* comps, ECalClient* client)
{
    QSet<QByteArray> unknown;
    for (GSList* l = comps; l; l = l->next) {
        ECalComponentDateTime* due = e_cal_component_get_due(E_CAL_COMPONENT(l->data));
        const char* tzid = due ? e_cal_component_datetime_get_tzid(due) : nullptr;
        if (tzid && !zoneNamed(client, tzid))
            unknown.insert(QByteArray(tzid));
        e_cal_component_datetime_free(due);
    }
    return unknown;
}

// The same identity the file reader gives: UID + "@" + the occurrence's start in UTC.
QString identity(const QString& uid, const QDateTime& at)
{
    if (uid.isEmpty())
        return QUuid::createUuid().toString(QUuid::WithoutBraces);
    return uid + u'@' + at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString isoTime(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

EdsCalendarInfo infoOf(ESource* source, const char* extension)
{
    EdsCalendarInfo info;
    info.title = takeText(e_source_dup_display_name(source));
    const QString color =
        takeText(e_source_selectable_dup_color(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension))));
    const QColor parsed = QColor::fromString(color.trimmed());
    info.colorHex = parsed.isValid() ? parsed.name(QColor::HexRgb).toUpper() : IcsCalendarLoader::defaultColorHex();
    return info;
}

// Open tasks of `comps` due within [start, end], of the list `listTitle`.
QList<ReminderTaskItem> tasksOf(GSList* comps, ECalClient* client, const QString& listTitle, const QDateTime& start,
                                const QDateTime& end)
{
    QList<ReminderTaskItem> read;
    for (GSList* l = comps; l; l = l->next) {
        auto* comp = E_CAL_COMPONENT(l->data);
        ICalComponent* c = e_cal_component_get_icalcomponent(comp);
        const ICalPropertyStatus status = i_cal_component_get_status(c);
        if (status == I_CAL_STATUS_COMPLETED || status == I_CAL_STATUS_CANCELLED)
            continue;
        ECalComponentDateTime* due = e_cal_component_get_due(comp);
        if (!due)
            continue;
        ICalTime* value = e_cal_component_datetime_get_value(due);
        const char* tzid = e_cal_component_datetime_get_tzid(due);
        ICalTimezone* zone = tzid ? zoneNamed(client, tzid) : nullptr;
        const QDateTime at = instantOf(value, zone ? zone : e_cal_client_get_default_timezone(client));
        e_cal_component_datetime_free(due);
        if (!at.isValid() || at < start || at > end)
            continue;
        ReminderTaskItem item;
        item.id = identity(text(i_cal_component_get_uid(c)), at);
        item.title = text(i_cal_component_get_summary(c));
        if (item.title.isEmpty())
            item.title = IcsCalendarLoader::untitledTask();
        item.dueDate = at;
        item.priority = std::max(0, e_cal_component_get_priority(comp));
        item.listTitle = listTitle;
        read.append(std::move(item));
    }
    return read;
}


} // namespace

namespace {

// Tests: task lists opened meanwhile are taken in once this is cleared.
std::atomic<bool> taskListsHeld = false;

class GCancellation final : public EdsCancellation
{
public:
    GCancellation() = default;
    ~GCancellation() override { g_object_unref(m_native); }
    GCancellation(const GCancellation&) = delete;
    GCancellation& operator=(const GCancellation&) = delete;

    void cancel() override { g_cancellable_cancel(m_native); }
    GCancellable* native() const { return m_native; }

private:
    GCancellable* m_native = g_cancellable_new();
};

// Every cancellation the store is given is one it made.
GCancellable* nativeOf(const std::shared_ptr<EdsCancellation>& cancel)
{
    return static_cast<const GCancellation&>(*cancel).native();
}

} // namespace

struct EdsStoreThread::Session : std::enable_shared_from_this<EdsStoreThread::Session>
{
    struct Client
    {
        ECalClient* client = nullptr;
        // A calendar's events, held as the store answers for them.
        std::shared_ptr<EdsHeldCalendar> events;
        // A task list's view, which only reports changes.
        std::shared_ptr<EdsStoreView> view;

        // Whether the calendar's list is still to come.
        bool filling() const { return events && !events->ready() && !events->failed(); }
    };

    // A fetch of events, answered once every calendar it reads is ready or at its deadline.
    struct EventFetch
    {
        QDateTime start;
        QDateTime end;
        EdsFetchLimits limits;
        std::shared_ptr<EdsCancellation> cancel;
        std::function<void(QList<CalendarEventItem>)> done;
        // Calendars it has started connecting.
        QSet<QString> asked;
        GSource* deadline = nullptr;
    };

    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    Changed changed;
    std::thread thread;
    std::promise<void> finishedPromise;
    std::future<void> finished = finishedPromise.get_future();
    // Set as the store is let go: a read under way stops.
    std::atomic<bool> quitting = false;

    // Store thread only.
    ESourceRegistry* registry = nullptr;
    QHash<QString, Client> clients;
    QSet<QString> connecting;
    // Each calendar as last read whole, kept up to date since; it stands while the calendar is opened again.
    QHash<QString, std::shared_ptr<EdsHeldCalendar>> held;
    // Calendars a fetch waited for to its limit, until they are ready.
    QSet<QString> late;
    // What each task list last gave, kept for when it cannot be read.
    QHash<QString, QList<ReminderTaskItem>> lastTasks;
    std::list<std::shared_ptr<EventFetch>> waiting;
    // Calendars and task lists that could not be opened, by how many times in a row: each is opened again
    // after a wait that grows with that count.
    QHash<QString, int> refusals;
    GDBusConnection* bus = nullptr;
    guint factoryWatch = 0;

    ~Session()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void post(std::function<void()> job)
    {
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(job)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    static void onSourceChanged(ESourceRegistry*, ESource*, gpointer self)
    {
        auto* s = static_cast<Session*>(self);
        s->answerWaiting();
        s->changed();
    }

    static void onSourceGone(ESourceRegistry*, ESource* source, gpointer self)
    {
        auto* s = static_cast<Session*>(self);
        const QString uid = text(e_source_get_uid(source));
        s->drop(uid);
        s->held.remove(uid + QLatin1String("/events"));
        s->late.remove(uid + QLatin1String("/events"));
        s->lastTasks.remove(uid + QLatin1String("/tasks"));
        s->refusals.remove(uid + QLatin1String("/events"));
        s->refusals.remove(uid + QLatin1String("/tasks"));
        s->answerWaiting();
        s->changed();
    }

    // A calendar factory that started afresh knows none of the calendars opened before: they are opened again
    // at the refresh this brings on (where the bus starts factories, that first open starts one).
    static void onFactoryOwner(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self)
    {
        const gchar* name = nullptr;
        const gchar* oldOwner = nullptr;
        const gchar* newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        if (newOwner && *newOwner)
            static_cast<Session*>(self)->changed();
    }

    // The backend behind `client` is gone (its factory ended): the client is dropped and opened afresh by the
    // refresh this brings on; until then the calendar's last events stand.
    static void onBackendDied(EClient* client, gpointer key)
    {
        auto* s = static_cast<Session*>(g_object_get_data(G_OBJECT(client), kSessionKey));
        const QString which = *static_cast<QString*>(key);
        s->post([weak = s->weak_from_this(), which, client] {
            const auto self = weak.lock();
            if (!self)
                return;
            auto found = self->clients.find(which);
            if (found == self->clients.end() || static_cast<gpointer>(found->client) != static_cast<gpointer>(client))
                return;
            qCInfo(lcPlatform) << "Calendar store: a calendar's backend ended; opening it again";
            self->release(*found);
            self->clients.erase(found);
            self->answerWaiting();
            self->changed();
        });
    }

    // A task list's revision moves with every write, also one its view does not tell: read again at the refresh
    // this brings on.
    static void onTasksProperty(EClient* client, const char* name, const char*, gpointer)
    {
        if (g_strcmp0(name, CLIENT_BACKEND_PROPERTY_REVISION) != 0)
            return;
        auto* s = static_cast<Session*>(g_object_get_data(G_OBJECT(client), kSessionKey));
        if (s && !s->quitting)
            s->changed();
    }

    static constexpr const char* kSessionKey = "nook-session";

    void adopt(ESourceRegistry* opened)
    {
        registry = opened;
        for (const char* name : {"source-added", "source-changed", "source-enabled"})
            g_signal_connect(registry, name, G_CALLBACK(onSourceChanged), this);
        for (const char* name : {"source-removed", "source-disabled"})
            g_signal_connect(registry, name, G_CALLBACK(onSourceGone), this);
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (bus)
            factoryWatch = g_dbus_connection_signal_subscribe(
                bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
                kFactoryBusName, G_DBUS_SIGNAL_FLAGS_NONE, onFactoryOwner, this, nullptr);
    }

    static constexpr const char* kFactoryBusName = "org.gnome.evolution.dataserver.Calendar8";

    // Nothing here waits on the store: one that does not answer must not hold up the thread, or quitting.
    void release(Client& c)
    {
        if (c.events)
            c.events->stop();
        if (c.view)
            c.view->stop();
        if (c.client) {
            for (const auto handler :
                 {reinterpret_cast<gpointer>(onBackendDied), reinterpret_cast<gpointer>(onTasksProperty)})
                g_signal_handlers_disconnect_matched(c.client, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, handler, nullptr);
            g_object_unref(c.client);
        }
    }

    void drop(const QString& sourceUid)
    {
        for (const char* kind : {"/events", "/tasks"}) {
            auto found = clients.find(sourceUid + QLatin1String(kind));
            if (found == clients.end())
                continue;
            release(*found);
            clients.erase(found);
        }
    }

    void closeAll()
    {
        for (Client& c : clients)
            release(c);
        clients.clear();
        held.clear();
        if (factoryWatch)
            g_dbus_connection_signal_unsubscribe(bus, std::exchange(factoryWatch, 0));
        g_clear_object(&bus);
        if (registry) {
            g_signal_handlers_disconnect_matched(registry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            g_object_unref(registry);
            registry = nullptr;
        }
    }

    // The calendars or task lists the user has switched on and shown.
    std::vector<ESource*> shownSources(const char* extension)
    {
        std::vector<ESource*> out;
        GList* all = e_source_registry_list_sources(registry, extension);
        for (GList* l = all; l; l = l->next) {
            auto* source = E_SOURCE(l->data);
            if (e_source_registry_check_enabled(registry, source) &&
                e_source_selectable_get_selected(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension))))
                out.push_back(E_SOURCE(g_object_ref(source)));
        }
        g_list_free_full(all, g_object_unref);
        return out;
    }

    static QString keyOf(ESource* source, ECalClientSourceType type)
    {
        return text(e_source_get_uid(source)) +
               (type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? QStringLiteral("/tasks") : QStringLiteral("/events"));
    }

    // The source's client once it is connected, with a view that reports every later change. A source not
    // connected yet starts connecting, without waiting: a slow calendar holds up no other, and its arrival is
    // announced as a change.
    ECalClient* clientFor(ESource* source, ECalClientSourceType type)
    {
        const QString key = keyOf(source, type);
        if (auto found = clients.constFind(key); found != clients.constEnd())
            return found->client;
        if (connecting.contains(key))
            return nullptr;
        connecting.insert(key);
        struct Call
        {
            std::shared_ptr<Session> session;
            QString key;
            ECalClientSourceType type;
        };
        e_cal_client_connect(
            source, type, 0, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call> call(static_cast<Call*>(data));
                GError* error = nullptr;
                EClient* connected = e_cal_client_connect_finish(result, &error);
                Session& s = *call->session;
                s.connecting.remove(call->key);
                if (!connected) {
                    logError("cannot open a calendar", error);
                    s.openLater(call->key, call->type);
                    s.answerWaiting();
                    return;
                }
                s.refusals.remove(call->key);
                if (call->type == E_CAL_CLIENT_SOURCE_TYPE_TASKS && taskListsHeld) {
                    s.adoptOnceLetGo(call->key, E_CAL_CLIENT(connected));
                    return;
                }
                s.adopt(call->key, E_CAL_CLIENT(connected), call->type);
            },
            new Call{shared_from_this(), key, type});
        return nullptr;
    }

    // `key`, which could not be opened, is opened again after a while, if it is still to be read by then.
    void openLater(const QString& key, ECalClientSourceType type)
    {
        if (quitting)
            return;
        const int refused = refusals.value(key);
        refusals.insert(key, refused + 1);
        after(edsRetryWaitMs(refused), [key, type](Session& s) {
            if (!s.registry || s.quitting || !s.refusals.contains(key) || s.clients.contains(key) ||
                s.connecting.contains(key))
                return;
            const char* extension = type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? E_SOURCE_EXTENSION_TASK_LIST
                                                                           : E_SOURCE_EXTENSION_CALENDAR;
            for (ESource* source : s.shownSources(extension)) {
                if (keyOf(source, type) == key)
                    s.clientFor(source, type);
                g_object_unref(source);
            }
        });
    }

    // Tests: a task list opened while task lists are held is taken in once they are let go.
    void adoptOnceLetGo(const QString& key, ECalClient* client)
    {
        after(20, [key, client](Session& s) {
            if (taskListsHeld && !s.quitting)
                s.adoptOnceLetGo(key, client);
            else if (s.quitting || s.clients.contains(key))
                g_object_unref(client);
            else
                s.adopt(key, client, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
        });
    }

    // Runs `run` on this thread after `ms`, unless the session is gone by then.
    void after(int ms, std::function<void(Session&)> run)
    {
        g_source_unref(edsAfter(context, ms, [weak = weak_from_this(), run = std::move(run)] {
            if (const auto self = weak.lock())
                run(*self);
        }));
    }

    void adopt(const QString& key, ECalClient* client, ECalClientSourceType type)
    {
        Client c;
        c.client = client;
        // Where the task reader reads floating times and dates.
        e_cal_client_set_default_timezone(c.client, localZone());
        g_object_set_data(G_OBJECT(client), kSessionKey, this);
        // "backend-error" only reports: the backend lives on.
        g_signal_connect_data(
            client, "backend-died", G_CALLBACK(onBackendDied), new QString(key),
            [](gpointer key, GClosure*) { delete static_cast<QString*>(key); }, GConnectFlags(0));
        if (auto old = clients.find(key); old != clients.end())
            release(*old);
        if (type == E_CAL_CLIENT_SOURCE_TYPE_EVENTS) {
            const std::weak_ptr<Session> weak = weak_from_this();
            EdsHeldCalendar::Hooks hooks;
            hooks.ready = [weak, key] {
                if (const auto self = weak.lock())
                    self->calendarReady(key);
            };
            hooks.changed = [weak] {
                if (const auto self = weak.lock(); self && !self->quitting)
                    self->changed();
            };
            c.events = EdsHeldCalendar::follow(client, std::move(hooks));
            clients.insert(key, c);
            return;
        }
        g_signal_connect(client, "backend-property-changed", G_CALLBACK(onTasksProperty), nullptr);
        followTasks(c);
        clients.insert(key, c);
        // Read at the refresh this brings on, whenever it comes in: a refresh before it read nothing of it.
        if (!quitting)
            changed();
    }

    // A calendar's list came in, or will not: it is read from here on (what it last held stands while it
    // cannot be read).
    void calendarReady(const QString& key)
    {
        const auto found = clients.constFind(key);
        if (found == clients.constEnd() || !found->events)
            return;
        if (found->events->ready()) {
            held.insert(key, found->events);
            late.remove(key);
        }
        answerWaiting();
        if (!quitting)
            changed();
    }

    // A task list's view: each change brings on a refresh, which reads the list; so does its start (what was
    // written before it was not told), and each time it could not be had (it is asked for again).
    void followTasks(Client& c)
    {
        EdsStoreView::Hooks hooks;
        const auto tell = [weak = weak_from_this()] {
            if (const auto self = weak.lock(); self && !self->quitting)
                self->changed();
        };
        hooks.noticed = [tell](const QSet<QByteArray>&) { tell(); };
        hooks.started = [tell](bool) { tell(); };
        c.view = EdsStoreView::open(c.client, std::move(hooks));
    }

    // Whether `key`'s events can be read without waiting: they are held, with the zones they name, or the
    // calendar is neither opening nor to be read; one a fetch waited for to its limit is not waited for again
    // until it is ready.
    bool ready(const QString& key) const
    {
        if (late.contains(key))
            return true;
        if (const auto found = held.constFind(key); found != held.constEnd() && (*found)->ready())
            return true;
        if (connecting.contains(key))
            return false;
        const auto found = clients.constFind(key);
        return found == clients.constEnd() || !found->filling();
    }

    // Starts `fetch`, answered at once when every calendar is ready, else once they are or at its deadline.
    void startFetch(const std::shared_ptr<EventFetch>& fetch)
    {
        if (settle(*fetch, false))
            return;
        waiting.push_back(fetch);
        fetch->deadline = g_timeout_source_new(guint(std::max<qint64>(0, fetch->limits.maxWaitMs)));
        struct Call
        {
            std::weak_ptr<Session> session;
            std::weak_ptr<EventFetch> fetch;
        };
        g_source_set_callback(
            fetch->deadline,
            [](gpointer data) -> gboolean {
                const auto* call = static_cast<Call*>(data);
                const auto self = call->session.lock();
                const auto fetch = call->fetch.lock();
                if (self && fetch) {
                    self->waiting.remove(fetch);
                    self->settle(*fetch, true);
                }
                return G_SOURCE_REMOVE;
            },
            new Call{weak_from_this(), fetch}, [](gpointer data) { delete static_cast<Call*>(data); });
        g_source_attach(fetch->deadline, context);
    }

    // Fetches whose calendars have become ready are answered.
    void answerWaiting()
    {
        for (auto it = waiting.begin(); it != waiting.end();) {
            const std::shared_ptr<EventFetch> fetch = *it;
            it = settle(*fetch, false) ? waiting.erase(it) : std::next(it);
        }
    }

    void answerAllWaiting()
    {
        for (const std::shared_ptr<EventFetch>& fetch : std::exchange(waiting, {}))
            settle(*fetch, true);
    }

    // Answers `fetch` when every calendar it reads is ready, or `now` with what is; false while it waits.
    bool settle(EventFetch& fetch, bool now)
    {
        auto* cancellable = nativeOf(fetch.cancel);
        const bool answerNow = now || !registry || g_cancellable_is_cancelled(cancellable) || quitting;
        if (!answerNow) {
            bool allReady = true;
            for (ESource* source : shownSources(E_SOURCE_EXTENSION_CALENDAR)) {
                const QString key = keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
                if (!fetch.asked.contains(key)) {
                    fetch.asked.insert(key);
                    clientFor(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
                }
                g_object_unref(source);
                allReady = allReady && ready(key);
            }
            if (!allReady)
                return false;
        } else if (now && registry) {
            for (ESource* source : shownSources(E_SOURCE_EXTENSION_CALENDAR)) {
                const QString key = keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
                g_object_unref(source);
                if (!ready(key))
                    late.insert(key);
            }
        }
        if (fetch.deadline) {
            g_source_destroy(fetch.deadline);
            g_clear_pointer(&fetch.deadline, g_source_unref);
        }
        fetch.done(registry && !g_cancellable_is_cancelled(cancellable) ? readEvents(fetch) : QList<CalendarEventItem>{});
        return true;
    }

    // Every shown calendar's events in the fetch's period, from what is held here.
    QList<CalendarEventItem> readEvents(const EventFetch& fetch)
    {
        IcsLimits limits;
        limits.maxOccurrencesPerComponent = fetch.limits.maxOccurrencesPerComponent;
        IcsCalendarLoader loader(IcsWindow{fetch.start, fetch.end}, limits);
        loader.setCancel(&quitting);
        auto* cancellable = nativeOf(fetch.cancel);
        QList<CalendarEventItem> items;
        for (ESource* source : shownSources(E_SOURCE_EXTENSION_CALENDAR)) {
            const QString key = keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
            const EdsCalendarInfo info = infoOf(source, E_SOURCE_EXTENSION_CALENDAR);
            g_object_unref(source);
            const std::shared_ptr<EdsHeldCalendar> events = held.value(key);
            if (!events || items.size() > fetch.limits.maxOccurrencesPerFetch || quitting ||
                g_cancellable_is_cancelled(cancellable))
                continue;
            items += events->read(loader, IcsWindow{fetch.start, fetch.end}, info, key);
        }
        if (items.size() > fetch.limits.maxOccurrencesPerFetch) {
            qCWarning(lcPlatform) << "Calendar store: too many occurrences; the rest is left out";
            items.resize(fetch.limits.maxOccurrencesPerFetch);
        }
        return items;
    }
};

void EdsStoreThread::holdTaskLists(bool hold)
{
    taskListsHeld = hold;
}

EdsStoreThread::EdsStoreThread(Changed changed) : m_session(std::make_shared<Session>())
{
    m_session->changed = std::move(changed);
    m_session->thread = std::thread([s = m_session] {
        g_main_context_push_thread_default(s->context);
        g_main_loop_run(s->loop);
        // What is still queued runs (its callers have their own deadlines); then everything is let go.
        while (g_main_context_pending(s->context))
            g_main_context_iteration(s->context, FALSE);
        s->answerAllWaiting();
        s->closeAll();
        // What was cancelled answers, and lets go of what it holds.
        while (g_main_context_pending(s->context))
            g_main_context_iteration(s->context, FALSE);
        g_main_context_pop_thread_default(s->context);
        s->finishedPromise.set_value();
    });
}

EdsStoreThread::~EdsStoreThread()
{
    m_session->quitting = true;
    // Queued, so a loop that has not started yet still sees it.
    m_session->post([s = m_session.get()] { g_main_loop_quit(s->loop); });
    if (m_session->finished.wait_for(std::chrono::milliseconds(kStopWaitMs)) == std::future_status::ready) {
        m_session->thread.join();
    } else {
        qCWarning(lcPlatform) << "Calendar store: not answering; leaving its thread behind";
        m_session->thread.detach();
    }
}

std::shared_ptr<EdsCancellation> EdsStoreThread::newCancellation()
{
    return std::make_shared<GCancellation>();
}

void EdsStoreThread::open(std::shared_ptr<EdsCancellation> cancel, std::function<void(bool)> done)
{
    struct Call
    {
        std::shared_ptr<Session> session;
        std::function<void(bool)> done;
    };
    m_session->post([s = m_session, cancel, done] {
        if (s->registry) {
            done(true);
            return;
        }
        e_source_registry_new(
            nativeOf(cancel),
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call> call(static_cast<Call*>(data));
                GError* error = nullptr;
                ESourceRegistry* registry = e_source_registry_new_finish(result, &error);
                if (!registry) {
                    logError("no source registry", error);
                    call->done(false);
                    return;
                }
                if (call->session->registry)
                    g_object_unref(registry);
                else
                    call->session->adopt(registry);
                call->done(true);
            },
            new Call{s, done});
    });
}

void EdsStoreThread::fetchEvents(QDateTime start, QDateTime end, EdsFetchLimits limits,
                                 std::shared_ptr<EdsCancellation> cancel,
                                 std::function<void(QList<CalendarEventItem>)> done)
{
    auto fetch = std::make_shared<Session::EventFetch>();
    fetch->start = start;
    fetch->end = end;
    fetch->limits = limits;
    fetch->cancel = std::move(cancel);
    fetch->done = std::move(done);
    m_session->post([s = m_session, fetch] { s->startFetch(fetch); });
}

void EdsStoreThread::fetchTasks(QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel,
                                std::function<void(QList<ReminderTaskItem>)> done)
{
    // Answered once every task list has: each is read without waiting on the others, or on the store.
    struct Fetch
    {
        QDateTime start;
        QDateTime end;
        std::shared_ptr<EdsCancellation> cancel;
        std::function<void(QList<ReminderTaskItem>)> done;
        QList<ReminderTaskItem> items;
        int reading = 0;

        // What `key` last gave stands.
        void takeLast(const Session& s, const QString& key, const QString& listTitle)
        {
            for (ReminderTaskItem item : s.lastTasks.value(key)) {
                if (*item.dueDate < start || *item.dueDate > end)
                    continue;
                item.listTitle = listTitle;
                items.append(std::move(item));
            }
        }
    };
    // One list's answer.
    struct Call
    {
        std::shared_ptr<Session> session;
        std::shared_ptr<Fetch> fetch;
        ECalClient* client;
        QString key;
        QString listTitle;
        GSList* comps = nullptr;
        int zonesAsked = 0;

        ~Call()
        {
            g_slist_free_full(comps, g_object_unref);
            g_object_unref(client);
        }

        // The fetch is answered once every list is.
        void done(bool read)
        {
            Fetch& f = *fetch;
            if (read) {
                const QList<ReminderTaskItem> tasks = tasksOf(comps, client, listTitle, f.start, f.end);
                session->lastTasks.insert(key, tasks);
                f.items += tasks;
            } else {
                f.takeLast(*session, key, listTitle);
            }
            if (--f.reading == 0)
                f.done(std::move(f.items));
        }
    };
    auto fetch = std::make_shared<Fetch>(Fetch{start, end, std::move(cancel), std::move(done), {}, 0});
    m_session->post([s = m_session, fetch] {
        auto* cancellable = nativeOf(fetch->cancel);
        if (!s->registry || g_cancellable_is_cancelled(cancellable)) {
            fetch->done({});
            return;
        }
        // A day's margin on each side: dates and floating times are placed here, in local time.
        const QByteArray query = QStringLiteral("(and (has-due?) (not (is-completed?)) (due-in-time-range? "
                                                "(make-time \"%1\") (make-time \"%2\")))")
                                     .arg(isoTime(fetch->start.addDays(-1)), isoTime(fetch->end.addDays(1)))
                                     .toUtf8();
        // Counted as one until every list has been asked, so that none answers the fetch before.
        ++fetch->reading;
        for (ESource* source : s->shownSources(E_SOURCE_EXTENSION_TASK_LIST)) {
            const QString key = Session::keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            const QString listTitle = infoOf(source, E_SOURCE_EXTENSION_TASK_LIST).title;
            ECalClient* client = s->clientFor(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            g_object_unref(source);
            if (!client) {
                fetch->takeLast(*s, key, listTitle);
                continue;
            }
            ++fetch->reading;
            e_cal_client_get_object_list_as_comps(
                client, query.constData(), cancellable,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    std::shared_ptr<Call> call(static_cast<Call*>(data));
                    GError* error = nullptr;
                    if (!e_cal_client_get_object_list_as_comps_finish(call->client, result, &call->comps, &error)) {
                        logError("cannot read a task list", error);
                        call->done(false);
                        return;
                    }
                    // Zones of the list's own are asked first, without waiting on the store.
                    const QSet<QByteArray> unknown = unknownZones(call->comps, call->client);
                    if (unknown.isEmpty()) {
                        call->done(true);
                        return;
                    }
                    call->zonesAsked = int(unknown.size());
                    for (const QByteArray& tzid : unknown) {
                        e_cal_client_get_timezone(
                            call->client, tzid.constData(), nativeOf(call->fetch->cancel),
                            [](GObject* client, GAsyncResult* result, gpointer data) {
                                const std::unique_ptr<std::shared_ptr<Call>> call(
                                    static_cast<std::shared_ptr<Call>*>(data));
                                ICalTimezone* zone = nullptr;
                                GError* error = nullptr;
                                // Held by the client once found; none: its times are read as floating ones.
                                if (!e_cal_client_get_timezone_finish(E_CAL_CLIENT(client), result, &zone, &error))
                                    logError("cannot read a time zone", error);
                                if (--(*call)->zonesAsked == 0)
                                    (*call)->done(true);
                            },
                            new std::shared_ptr<Call>(call));
                    }
                },
                new Call{s, fetch, E_CAL_CLIENT(g_object_ref(client)), key, listTitle});
        }
        if (--fetch->reading == 0)
            fetch->done(std::move(fetch->items));
    });
}
