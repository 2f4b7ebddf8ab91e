#pragma once

#include <QByteArray>
#include <QSet>

#include <functional>
#include <memory>

typedef struct _ECalClient ECalClient;
typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

// A view of everything a calendar or task list of the store holds, asked for and started through the store's
// bus interface without waiting on it (the client library's view starts with calls that wait until the store
// answers): its notices name the UIDs added, changed or removed since it started. Store thread only; made and
// let go there.
class EdsStoreView : public std::enable_shared_from_this<EdsStoreView>
{
public:
    struct Hooks
    {
        // The view runs, or could not be had (false).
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

private:
    explicit EdsStoreView(Hooks hooks);

    void madeAt(GDBusConnection* connection, const char* busName, const char* path);
    void call(const char* method, GVariant* parameters, void (*next)(EdsStoreView&));
    void failed();

    static void onSignal(GDBusConnection* connection, const char* sender, const char* path, const char* interface,
                         const char* name, GVariant* parameters, void* self);

    Hooks m_hooks;
    GCancellable* m_cancel;
    GDBusConnection* m_connection = nullptr;
    QByteArray m_busName;
    QByteArray m_path;
    unsigned m_subscription = 0;
    bool m_stopped = false;
};
