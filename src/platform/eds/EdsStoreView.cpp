#include "EdsStoreView.h"

#include "platform/Logging.h"
#include "platform/eds/EdsLater.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

// Built with QT_NO_KEYWORDS: GLib's headers use `signals` as a name.
#include <libecal/libecal.h>

namespace {

constexpr const char* kViewInterface = "org.gnome.evolution.dataserver.CalendarView";

void logError(const char* what, GError* error)
{
    if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        qCWarning(lcPlatform) << "Calendar store:" << what << error->message;
    g_clear_error(&error);
}

// An answer of the store to one attempt at the view, for a view that may be gone or have given up on that
// attempt by then; `next` runs once it answered.
struct Call
{
    std::weak_ptr<EdsStoreView> view;
    GCancellable* attempt;
    void (*next)(EdsStoreView&) = nullptr;

    ~Call() { g_object_unref(attempt); }
    // The view, when it still waits for this answer.
    std::shared_ptr<EdsStoreView> waiting() const
    {
        return g_cancellable_is_cancelled(attempt) ? nullptr : view.lock();
    }
};

struct NextViewMade
{
    std::mutex lock;
    QByteArray sourceUid;
    void (*made)() = nullptr;

    // What is to run as the view of `sourceUid` is made, once.
    void (*take(const char* uid))()
    {
        const std::lock_guard<std::mutex> locked(lock);
        if (!made || sourceUid != uid)
            return nullptr;
        return std::exchange(made, nullptr);
    }
} nextViewMade;

struct NextAnswerHeld
{
    std::mutex lock;
    QByteArray sourceUid;
    int ms = 0;

    // How long the next answer for `sourceUid`'s view is held, once.
    int take(const char* uid)
    {
        const std::lock_guard<std::mutex> locked(lock);
        if (ms <= 0 || sourceUid != uid)
            return 0;
        return std::exchange(ms, 0);
    }
} nextAnswerHeld;

const char* sourceUidOf(ECalClient* client)
{
    return e_source_get_uid(e_client_get_source(E_CLIENT(client)));
}

} // namespace

std::shared_ptr<EdsStoreView> EdsStoreView::open(ECalClient* client, Hooks hooks)
{
    std::shared_ptr<EdsStoreView> view(new EdsStoreView(client, std::move(hooks)));
    view->ask();
    return view;
}

EdsStoreView::EdsStoreView(ECalClient* client, Hooks hooks)
    : m_hooks(std::move(hooks)), m_client(E_CAL_CLIENT(g_object_ref(client))),
      m_context(g_main_context_ref_thread_default()), m_cancel(g_cancellable_new())
{}

EdsStoreView::~EdsStoreView()
{
    stop();
    g_object_unref(m_cancel);
    g_object_unref(m_client);
    g_main_context_unref(m_context);
}

void EdsStoreView::onNextViewMade(const char* sourceUid, void (*made)())
{
    const std::lock_guard<std::mutex> locked(nextViewMade.lock);
    nextViewMade.sourceUid = sourceUid;
    nextViewMade.made = made;
}

void EdsStoreView::holdNextAnswer(const char* sourceUid, int ms)
{
    const std::lock_guard<std::mutex> locked(nextAnswerHeld.lock);
    nextAnswerHeld.sourceUid = sourceUid;
    nextAnswerHeld.ms = ms;
}

void EdsStoreView::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    g_cancellable_cancel(m_cancel);
    if (m_retry) {
        g_source_destroy(m_retry);
        g_clear_pointer(&m_retry, g_source_unref);
    }
    letGoOfMade();
}

void EdsStoreView::ask()
{
    g_clear_pointer(&m_retry, g_source_unref);
    if (m_stopped)
        return;
    GDBusProxy* proxy = E_CLIENT_GET_CLASS(m_client)->get_dbus_proxy(E_CLIENT(m_client));
    if (!proxy) {
        // Told as an answer would be, once the caller holds the view.
        m_retry = edsAfter(m_context, 0, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                g_clear_pointer(&self->m_retry, g_source_unref);
                self->failed();
            }
        });
        return;
    }
    // However long the store takes: a store that is stalled answers once it runs again.
    g_dbus_proxy_call(
        proxy, "GetView", g_variant_new("(s)", "#t"), G_DBUS_CALL_FLAGS_NONE, G_MAXINT, m_cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::shared_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* answer = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
            const auto self = call->waiting();
            const int held = self ? nextAnswerHeld.take(sourceUidOf(self->m_client)) : 0;
            if (held <= 0) {
                if (self)
                    self->viewGiven(G_DBUS_PROXY(source), answer, std::exchange(error, nullptr));
                g_clear_error(&error);
                g_clear_pointer(&answer, g_variant_unref);
                return;
            }
            // Tests: read once the hold is over, as a store that answers late is.
            const std::shared_ptr<GDBusProxy> proxy(G_DBUS_PROXY(g_object_ref(source)), g_object_unref);
            const std::shared_ptr<GVariant> parked(answer, [](GVariant* v) { g_clear_pointer(&v, g_variant_unref); });
            const std::shared_ptr<GError> failed(error, [](GError* e) { g_clear_error(&e); });
            g_source_unref(edsAfter(self->m_context, held, [call, proxy, parked, failed] {
                if (const auto self = call->waiting())
                    self->viewGiven(proxy.get(), parked.get(), failed ? g_error_copy(failed.get()) : nullptr);
            }));
        },
        new Call{weak_from_this(), G_CANCELLABLE(g_object_ref(m_cancel))});
}

// The store's answer to GetView (not taken), or its error (taken).
void EdsStoreView::viewGiven(GDBusProxy* proxy, GVariant* answer, GError* error)
{
    const char* path = nullptr;
    if (answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(o)")))
        g_variant_get(answer, "(&o)", &path);
    if (path) {
        g_clear_error(&error);
        madeAt(g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path);
    } else {
        logError("cannot follow changes", error);
        failed();
    }
}

void EdsStoreView::madeAt(GDBusConnection* connection, const char* busName, const char* path)
{
    m_connection = G_DBUS_CONNECTION(g_object_ref(connection));
    m_busName = busName;
    m_path = path;
    m_subscription = g_dbus_connection_signal_subscribe(connection, busName, kViewInterface, nullptr, path, nullptr,
                                                        G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
    if (m_hooks.made)
        m_hooks.made();
    if (const auto made = nextViewMade.take(sourceUidOf(m_client)))
        made();
    if (m_stopped)
        return;
    // Changes only: nothing is told of what the calendar held as the view started; and of each change only its
    // UID, all that is asked again (the store then writes out no whole component a change).
    call("SetFlags", g_variant_new("(u)", guint32(E_CAL_CLIENT_VIEW_FLAGS_NONE)), [](EdsStoreView& view) {
        const char* const uidOnly[] = {"UID", nullptr};
        view.call("SetFieldsOfInterest", g_variant_new("(^as)", uidOnly), [](EdsStoreView& view) {
            view.call("Start", nullptr, [](EdsStoreView& view) {
                view.m_refusals = 0;
                if (view.m_hooks.started)
                    view.m_hooks.started(true);
            });
        });
    });
}

void EdsStoreView::call(const char* method, GVariant* parameters, void (*next)(EdsStoreView&))
{
    g_dbus_connection_call(
        m_connection, m_busName.constData(), m_path.constData(), kViewInterface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, G_MAXINT, m_cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            g_clear_pointer(&answer, g_variant_unref);
            const auto self = call->waiting();
            if (!self) {
                g_clear_error(&error);
                return;
            }
            if (error) {
                logError("cannot follow changes", error);
                self->failed();
                return;
            }
            call->next(*self);
        },
        new Call{weak_from_this(), G_CANCELLABLE(g_object_ref(m_cancel)), next});
}

// This attempt is given up on, and the view asked for again later.
void EdsStoreView::failed()
{
    if (m_stopped)
        return;
    letGoOfMade();
    g_cancellable_cancel(m_cancel);
    g_object_unref(m_cancel);
    m_cancel = g_cancellable_new();
    m_retry = edsAfter(m_context, edsRetryWaitMs(m_refusals++), [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->ask();
    });
    if (m_hooks.started)
        m_hooks.started(false);
}

void EdsStoreView::letGoOfMade()
{
    if (!m_connection)
        return;
    g_dbus_connection_signal_unsubscribe(m_connection, std::exchange(m_subscription, 0));
    // No answer expected: nothing waits for it.
    g_dbus_connection_call(m_connection, m_busName.constData(), m_path.constData(), kViewInterface, "Dispose", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_clear_object(&m_connection);
}

void EdsStoreView::onSignal(GDBusConnection*, const char*, const char*, const char*, const char* name,
                            GVariant* parameters, void* self)
{
    const bool removed = g_strcmp0(name, "ObjectsRemoved") == 0;
    const bool put = g_strcmp0(name, "ObjectsAdded") == 0 || g_strcmp0(name, "ObjectsModified") == 0;
    auto* view = static_cast<EdsStoreView*>(self);
    if ((!removed && !put) || view->m_stopped || !view->m_hooks.noticed ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(as)")))
        return;
    QSet<QByteArray> uids;
    GVariantIter* items = nullptr;
    g_variant_get(parameters, "(as)", &items);
    const gchar* item = nullptr;
    while (g_variant_iter_next(items, "&s", &item)) {
        if (removed) {
            // "UID", or "UID\nRECURRENCE-ID".
            const char* end = std::strchr(item, '\n');
            uids.insert(QByteArray(item, end ? qsizetype(end - item) : qsizetype(std::strlen(item))));
        } else if (ICalComponent* c = i_cal_component_new_from_string(item)) {
            if (const char* uid = i_cal_component_get_uid(c))
                uids.insert(QByteArray(uid));
            g_object_unref(c);
        }
    }
    g_variant_iter_free(items);
    // Kept while it tells.
    const auto keep = view->shared_from_this();
    view->m_hooks.noticed(uids);
}
