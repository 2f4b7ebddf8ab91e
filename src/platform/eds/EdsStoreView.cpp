#include "EdsStoreView.h"

#include "platform/Logging.h"

#include <cstring>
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

// An answer of the store, for a view that may be gone by then; `next` runs once it answered.
struct Call
{
    std::weak_ptr<EdsStoreView> view;
    void (*next)(EdsStoreView&) = nullptr;
};

} // namespace

std::shared_ptr<EdsStoreView> EdsStoreView::open(ECalClient* client, Hooks hooks)
{
    std::shared_ptr<EdsStoreView> view(new EdsStoreView(std::move(hooks)));
    GDBusProxy* proxy = E_CLIENT_GET_CLASS(client)->get_dbus_proxy(E_CLIENT(client));
    if (!proxy) {
        // Told as an answer would be, once the caller holds the view.
        GSource* later = g_idle_source_new();
        g_source_set_callback(
            later,
            [](gpointer data) -> gboolean {
                if (const auto self = static_cast<std::weak_ptr<EdsStoreView>*>(data)->lock(); self && !self->m_stopped)
                    self->failed();
                return G_SOURCE_REMOVE;
            },
            new std::weak_ptr<EdsStoreView>(view),
            [](gpointer data) { delete static_cast<std::weak_ptr<EdsStoreView>*>(data); });
        g_source_attach(later, g_main_context_get_thread_default());
        g_source_unref(later);
        return view;
    }
    g_dbus_proxy_call(
        proxy, "GetView", g_variant_new("(s)", "#t"), G_DBUS_CALL_FLAGS_NONE, -1, view->m_cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* answer = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
            const auto self = call->view.lock();
            if (self && !self->m_stopped) {
                const char* path = nullptr;
                if (answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(o)")))
                    g_variant_get(answer, "(&o)", &path);
                if (path) {
                    self->madeAt(g_dbus_proxy_get_connection(G_DBUS_PROXY(source)),
                                 g_dbus_proxy_get_name(G_DBUS_PROXY(source)), path);
                } else {
                    logError("cannot follow changes", std::exchange(error, nullptr));
                    self->failed();
                }
            }
            g_clear_error(&error);
            g_clear_pointer(&answer, g_variant_unref);
        },
        new Call{view});
    return view;
}

EdsStoreView::EdsStoreView(Hooks hooks) : m_hooks(std::move(hooks)), m_cancel(g_cancellable_new()) {}

EdsStoreView::~EdsStoreView()
{
    stop();
    g_object_unref(m_cancel);
}

void EdsStoreView::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    g_cancellable_cancel(m_cancel);
    if (!m_connection)
        return;
    g_dbus_connection_signal_unsubscribe(m_connection, std::exchange(m_subscription, 0));
    // No answer expected: nothing waits for it.
    g_dbus_connection_call(m_connection, m_busName.constData(), m_path.constData(), kViewInterface, "Dispose",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_clear_object(&m_connection);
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
    if (m_stopped)
        return;
    // Changes only: nothing is told of what the calendar held as the view started.
    call("SetFlags", g_variant_new("(u)", guint32(E_CAL_CLIENT_VIEW_FLAGS_NONE)), [](EdsStoreView& view) {
        view.call("Start", nullptr, [](EdsStoreView& view) {
            if (view.m_hooks.started)
                view.m_hooks.started(true);
        });
    });
}

void EdsStoreView::call(const char* method, GVariant* parameters, void (*next)(EdsStoreView&))
{
    g_dbus_connection_call(
        m_connection, m_busName.constData(), m_path.constData(), kViewInterface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, m_cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            g_clear_pointer(&answer, g_variant_unref);
            const auto self = call->view.lock();
            if (!self || self->m_stopped) {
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
        new Call{weak_from_this(), next});
}

void EdsStoreView::failed()
{
    if (m_hooks.started)
        m_hooks.started(false);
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
