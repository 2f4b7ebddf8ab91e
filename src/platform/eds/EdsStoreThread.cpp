#include "EdsStoreThread.h"

#include "platform/eds/EdsHeldCalendar.h"
#include "platform/eds/EdsLater.h"
#include "platform/eds/EdsStoreView.h"

#include "platform/calendar/IcsCalendarLoader.h"
#include "platform/Logging.h"

#include <QColor>
#include <QHash>
#include <QSet>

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
        // A calendar's events or a task list's tasks, held as the store answers for them.
        std::shared_ptr<EdsHeldCalendar> held;

        // Whether its list is still to come.
        bool filling() const { return held && !held->ready() && !held->failed(); }
    };

    // A calendar or task list that could not be opened: how many times in a row, and the one wait, while it runs,
    // before it is opened again.
    struct Retry
    {
        int refusals = 0;
        GSource* timer = nullptr;
    };

    // A fetch of events or of tasks, answered once every calendar (task list) it reads is ready or at its deadline.
    struct Fetch
    {
        Fetch(ECalClientSourceType type, QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel)
            : type(type), start(std::move(start)), end(std::move(end)), cancel(std::move(cancel))
        {}

        ECalClientSourceType type;
        QDateTime start;
        QDateTime end;
        EdsFetchLimits limits;
        std::shared_ptr<EdsCancellation> cancel;
        // One of the two, by type.
        std::function<void(QList<CalendarEventItem>)> events;
        std::function<void(QList<ReminderTaskItem>)> tasks;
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
    // Each calendar and task list as last read whole, kept up to date since; it stands while it is opened again.
    QHash<QString, std::shared_ptr<EdsHeldCalendar>> held;
    // Calendars and task lists a fetch waited for to its limit, until they are ready.
    QSet<QString> late;
    std::list<std::shared_ptr<Fetch>> waiting;
    // Calendars and task lists that could not be opened, each opened again after a wait that grows with each
    // refusal in a row; nothing else opens them meanwhile.
    QHash<QString, Retry> retries;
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
        for (const char* kind : {"/events", "/tasks"}) {
            const QString key = uid + QLatin1String(kind);
            s->held.remove(key);
            s->late.remove(key);
            s->endRetry(key);
        }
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
    // refresh this brings on; until then what it last held stands.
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
        if (c.held)
            c.held->stop();
        if (c.client) {
            g_signal_handlers_disconnect_matched(c.client, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(onBackendDied), nullptr);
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

    void endRetry(const QString& key)
    {
        const auto found = retries.find(key);
        if (found == retries.end())
            return;
        if (found->timer) {
            g_source_destroy(found->timer);
            g_source_unref(found->timer);
        }
        retries.erase(found);
    }

    void closeAll()
    {
        for (Client& c : clients)
            release(c);
        clients.clear();
        held.clear();
        for (const QString& key : retries.keys())
            endRetry(key);
        if (factoryWatch)
            g_dbus_connection_signal_unsubscribe(bus, std::exchange(factoryWatch, 0));
        g_clear_object(&bus);
        if (registry) {
            g_signal_handlers_disconnect_matched(registry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            g_object_unref(registry);
            registry = nullptr;
        }
    }

    static const char* extensionOf(ECalClientSourceType type)
    {
        return type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? E_SOURCE_EXTENSION_TASK_LIST : E_SOURCE_EXTENSION_CALENDAR;
    }

    // The calendars or task lists the user has switched on and shown.
    std::vector<ESource*> shownSources(ECalClientSourceType type)
    {
        const char* extension = extensionOf(type);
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

    // The source's client once it is connected, followed from then on. A source not connected yet starts
    // connecting, without waiting: a slow calendar holds up no other, and it is told as a change once it is
    // read. One that could not be opened waits for its retry.
    ECalClient* clientFor(ESource* source, ECalClientSourceType type)
    {
        const QString key = keyOf(source, type);
        if (auto found = clients.constFind(key); found != clients.constEnd())
            return found->client;
        if (connecting.contains(key) || retries.value(key).timer)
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
                s.retries.remove(call->key);
                if (call->type == E_CAL_CLIENT_SOURCE_TYPE_TASKS && taskListsHeld) {
                    s.adoptOnceLetGo(call->key, E_CAL_CLIENT(connected));
                    return;
                }
                s.adopt(call->key, E_CAL_CLIENT(connected));
            },
            new Call{shared_from_this(), key, type});
        return nullptr;
    }

    // `key`, which could not be opened, is opened again after a while, if it is still to be read by then.
    void openLater(const QString& key, ECalClientSourceType type)
    {
        if (quitting || !registry)
            return;
        Retry& retry = retries[key];
        const int wait = edsRetryWaitMs(retry.refusals++);
        if (retry.timer)
            return;
        retry.timer = later(wait, [key, type](Session& s) {
            if (const auto found = s.retries.find(key); found != s.retries.end())
                g_clear_pointer(&found->timer, g_source_unref);
            if (!s.registry || s.quitting || s.clients.contains(key) || s.connecting.contains(key))
                return;
            for (ESource* source : s.shownSources(type)) {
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
                s.adopt(key, client);
        });
    }

    // Runs `run` on this thread after `ms`, unless the session is gone by then. The source returned is the
    // caller's reference.
    GSource* later(int ms, std::function<void(Session&)> run)
    {
        return edsAfter(context, ms, [weak = weak_from_this(), run = std::move(run)] {
            if (const auto self = weak.lock())
                run(*self);
        });
    }

    void after(int ms, std::function<void(Session&)> run) { g_source_unref(later(ms, std::move(run))); }

    // `client`, connected, is followed: its list read, its changes asked again, both told once read.
    void adopt(const QString& key, ECalClient* client)
    {
        Client c;
        c.client = client;
        g_object_set_data(G_OBJECT(client), kSessionKey, this);
        // "backend-error" only reports: the backend lives on.
        g_signal_connect_data(
            client, "backend-died", G_CALLBACK(onBackendDied), new QString(key),
            [](gpointer key, GClosure*) { delete static_cast<QString*>(key); }, GConnectFlags(0));
        if (auto old = clients.find(key); old != clients.end())
            release(*old);
        const std::weak_ptr<Session> weak = weak_from_this();
        EdsHeldCalendar::Hooks hooks;
        hooks.ready = [weak, key] {
            if (const auto self = weak.lock())
                self->listReady(key);
        };
        hooks.changed = [weak] {
            if (const auto self = weak.lock(); self && !self->quitting)
                self->changed();
        };
        c.held = EdsHeldCalendar::follow(client, std::move(hooks));
        clients.insert(key, c);
    }

    // A calendar's or task list's list came in, or will not: it is read from here on (what it last held stands
    // while it cannot be read), and told, so that the refresh this brings on reads it however late it came.
    void listReady(const QString& key)
    {
        const auto found = clients.constFind(key);
        if (found == clients.constEnd() || !found->held)
            return;
        if (found->held->ready()) {
            held.insert(key, found->held);
            late.remove(key);
        }
        answerWaiting();
        if (!quitting)
            changed();
    }

    // Whether `key` can be read without waiting: it is held, with the zones it names, or it is neither opening nor
    // to be read; one a fetch waited for to its limit is not waited for again until it is ready.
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

    // Starts `fetch`, answered at once when everything it reads is ready, else once it is or at its deadline.
    void startFetch(const std::shared_ptr<Fetch>& fetch)
    {
        if (settle(*fetch, false))
            return;
        waiting.push_back(fetch);
        fetch->deadline = later(int(std::clamp<qint64>(fetch->limits.maxWaitMs, 0, G_MAXINT)),
                                [weak = std::weak_ptr<Fetch>(fetch)](Session& s) {
                                    const auto fetch = weak.lock();
                                    if (!fetch)
                                        return;
                                    s.waiting.remove(fetch);
                                    s.settle(*fetch, true);
                                });
    }

    // Fetches whose calendars have become ready are answered.
    void answerWaiting()
    {
        for (auto it = waiting.begin(); it != waiting.end();) {
            const std::shared_ptr<Fetch> fetch = *it;
            it = settle(*fetch, false) ? waiting.erase(it) : std::next(it);
        }
    }

    void answerAllWaiting()
    {
        for (const std::shared_ptr<Fetch>& fetch : std::exchange(waiting, {}))
            settle(*fetch, true);
    }

    // Answers `fetch` when everything it reads is ready, or `now` with what is held; false while it waits.
    bool settle(Fetch& fetch, bool now)
    {
        auto* cancellable = nativeOf(fetch.cancel);
        if (!now && registry && !g_cancellable_is_cancelled(cancellable) && !quitting) {
            bool allReady = true;
            for (ESource* source : shownSources(fetch.type)) {
                const QString key = keyOf(source, fetch.type);
                if (!fetch.asked.contains(key)) {
                    fetch.asked.insert(key);
                    clientFor(source, fetch.type);
                }
                g_object_unref(source);
                allReady = allReady && ready(key);
            }
            if (!allReady)
                return false;
        } else if (now && registry) {
            for (ESource* source : shownSources(fetch.type)) {
                const QString key = keyOf(source, fetch.type);
                g_object_unref(source);
                if (!ready(key))
                    late.insert(key);
            }
        }
        if (fetch.deadline) {
            g_source_destroy(fetch.deadline);
            g_clear_pointer(&fetch.deadline, g_source_unref);
        }
        const bool readable = registry && !g_cancellable_is_cancelled(cancellable);
        if (fetch.events)
            fetch.events(readable ? readEvents(fetch) : QList<CalendarEventItem>{});
        else
            fetch.tasks(readable ? readTasks(fetch) : QList<ReminderTaskItem>{});
        return true;
    }

    // Every shown calendar's events in the fetch's period, from what is held here.
    QList<CalendarEventItem> readEvents(const Fetch& fetch)
    {
        IcsLimits limits;
        limits.maxOccurrencesPerComponent = fetch.limits.maxOccurrencesPerComponent;
        IcsCalendarLoader loader(IcsWindow{fetch.start, fetch.end}, limits);
        loader.setCancel(&quitting);
        auto* cancellable = nativeOf(fetch.cancel);
        QList<CalendarEventItem> items;
        for (ESource* source : shownSources(E_CAL_CLIENT_SOURCE_TYPE_EVENTS)) {
            const QString key = keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
            const EdsCalendarInfo info = infoOf(source, E_SOURCE_EXTENSION_CALENDAR);
            g_object_unref(source);
            const std::shared_ptr<EdsHeldCalendar> events = held.value(key);
            if (!events || items.size() > fetch.limits.maxOccurrencesPerFetch || quitting ||
                g_cancellable_is_cancelled(cancellable))
                continue;
            items += events->read(loader, IcsWindow{fetch.start, fetch.end}, info, key);
        }
        return bounded(std::move(items), fetch.limits);
    }

    // Every shown task list's open tasks due in the fetch's period, from what is held here.
    QList<ReminderTaskItem> readTasks(const Fetch& fetch)
    {
        auto* cancellable = nativeOf(fetch.cancel);
        QList<ReminderTaskItem> items;
        for (ESource* source : shownSources(E_CAL_CLIENT_SOURCE_TYPE_TASKS)) {
            const QString key = keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            const QString title = takeText(e_source_dup_display_name(source));
            g_object_unref(source);
            const std::shared_ptr<EdsHeldCalendar> tasks = held.value(key);
            if (!tasks || items.size() > fetch.limits.maxOccurrencesPerFetch || quitting ||
                g_cancellable_is_cancelled(cancellable))
                continue;
            items += tasks->readTasks(IcsWindow{fetch.start, fetch.end}, title);
        }
        return bounded(std::move(items), fetch.limits);
    }

    template <typename Item> static QList<Item> bounded(QList<Item> items, const EdsFetchLimits& limits)
    {
        if (items.size() > limits.maxOccurrencesPerFetch) {
            qCWarning(lcPlatform) << "Calendar store: too many occurrences; the rest is left out";
            items.resize(limits.maxOccurrencesPerFetch);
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
    auto fetch = std::make_shared<Session::Fetch>(E_CAL_CLIENT_SOURCE_TYPE_EVENTS, start, end, std::move(cancel));
    fetch->limits = limits;
    fetch->events = std::move(done);
    m_session->post([s = m_session, fetch] { s->startFetch(fetch); });
}

void EdsStoreThread::fetchTasks(QDateTime start, QDateTime end, EdsFetchLimits limits,
                                std::shared_ptr<EdsCancellation> cancel,
                                std::function<void(QList<ReminderTaskItem>)> done)
{
    auto fetch = std::make_shared<Session::Fetch>(E_CAL_CLIENT_SOURCE_TYPE_TASKS, start, end, std::move(cancel));
    fetch->limits = limits;
    fetch->tasks = std::move(done);
    m_session->post([s = m_session, fetch] { s->startFetch(fetch); });
}
