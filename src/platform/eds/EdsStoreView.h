#pragma once

#include <QByteArray>
#include <QSet>

#include <functional>
#include <memory>

typedef struct _ECalClient ECalClient;
typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusProxy GDBusProxy;
typedef struct _GError GError;
typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;
typedef struct _GVariant GVariant;

// A view of everything a calendar or task list of the store holds, asked for and started through the store's
// bus interface without waiting on it (the client library's view starts with calls that wait until the store
// answers): its notices name the UIDs added, changed or removed since it started. The store is given as long
// as it takes to answer; a view it refuses is asked for again later (edsRetryWaitMs).
// Store thread only; made and let go there.
class EdsStoreView : public std::enable_shared_from_this<EdsStoreView>
{
public:
    struct Hooks
    {
        // The view runs, or could not be had this time (false; it is asked for again later).
        std::function<void(bool)> started;
        // UIDs added, changed or removed.
        std::function<void(const QSet<QByteArray>&)> noticed;
        // Made, about to be started.
        std::function<void()> made;
    };

    // Asks `client`'s store for the view; the hooks run on this thread.
    static std::shared_ptr<EdsStoreView> open(ECalClient* client, Hooks hooks);
    ~EdsStoreView();
    EdsStoreView(const EdsStoreView&) = delete;
    EdsStoreView& operator=(const EdsStoreView&) = delete;

    // Tells nothing more, and has the store drop the view without waiting for it.
    void stop();

    // Tests: `made` runs on the store's thread as the next view of the calendar or task list `sourceUid` is made,
    // before it is started.
    static void onNextViewMade(const char* sourceUid, void (*made)());
    // Tests: the store's next answer to the asking for a view of `sourceUid` is read `ms` after it came.
    static void holdNextAnswer(const char* sourceUid, int ms);

private:
    EdsStoreView(ECalClient* client, Hooks hooks);

    void ask();
    void viewGiven(GDBusProxy* proxy, GVariant* answer, GError* error);
    void madeAt(GDBusConnection* connection, const char* busName, const char* path);
    void call(const char* method, GVariant* parameters, void (*next)(EdsStoreView&));
    void failed();
    void letGoOfMade();

    static void onSignal(GDBusConnection* connection, const char* sender, const char* path, const char* interface,
                         const char* name, GVariant* parameters, void* self);

    Hooks m_hooks;
    ECalClient* m_client;
    GMainContext* m_context;
    GCancellable* m_cancel = nullptr;
    GDBusConnection* m_connection = nullptr;
    QByteArray m_busName;
    QByteArray m_path;
    unsigned m_subscription = 0;
    GSource* m_retry = nullptr;
    int m_refusals = 0;
    bool m_stopped = false;
};
