#pragma once

#include "platform/CalendarProviding.h"
#include "platform/eds/EdsStore.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class Clock;
class QDBusConnection;
class QSettings;
class Timer;
class Timers;

// The calendar store over the desktop's calendar service (evolution-data-server): every enabled, shown
// calendar and task list, with their names and colours. Access is the user's consent, kept in the settings
// under `consentKey`, and a connected store: nothing of the store is looked for on the bus or opened (nor
// its module loaded) before that consent, nor before start() or requestAccess(). The store is reached on a thread of
// its own; answers come back on the provider's (main) thread. The store's views report every change, announced through
// storeChanged() after half a second of quiet. Each wait on the store is bounded: a store that does not
// answer leaves access refused; a fetch it does not answer in time answers what the store last gave, and what
// it gives late is kept for the next fetch and announced when it differs. Main thread only.
class EdsCalendarProvider final : public CalendarProviding
{
public:
    struct Options
    {
        QString consentKey;
        EdsFetchLimits limits;
        int connectTimeoutMs = 5'000;
        // A store starting cold opens each calendar's backend first.
        int fetchTimeoutMs = 20'000;
        // A store that could not be reached is tried again on a fetch this long after.
        int retryAfterMs = 60'000;
        // Opens the store at the first connection; one that opens nothing leaves the store not connected.
        std::function<std::unique_ptr<EdsStore>(EdsStore::Changed)> openStore;
        // Asked before the store is first opened: answers once, on the main thread, whether the store is there
        // to be opened (as findStoreOnBus does). One that answers false leaves the store not connected, as a
        // missing module does. Unset: the store is opened without asking.
        std::function<void(std::function<void(bool)>)> findStore;
    };

    EdsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings, Options options);
    ~EdsCalendarProvider() override;

    bool isAuthorized() const override;
    // Records the consent, then answers once the store is reached (true) or could not be (false).
    void requestAccess(AccessCompletion completion) override;
    void fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion) override;
    void fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion) override;
    // Connects to the store when consent was given in an earlier run; stop() drops a change waiting to be
    // announced.
    void start() override;
    void stop() override;

    // Answers whether the store runs on `bus`, or the bus can start it, once the bus has told (at most
    // `timeoutMs` a call); returns at once. The answer comes on `context`'s thread, and not once it is gone.
    static void findStoreOnBus(const QDBusConnection& bus, int timeoutMs, QObject* context,
                               std::function<void(bool)> answer);
    // The store's source registry's bus name.
    static QString registryBusName();

    bool isConnected() const { return m_state == State::connected; }

private:
    enum class State
    {
        closed,
        connecting,
        connected,
        failed
    };

    bool hasConsent() const;
    void connectStore();
    void openStore();
    // The store could not be reached at once: access refused, without waiting for a deadline.
    void failAtOnce();
    void finishConnecting(quint64 attempt, bool connected);
    void noteChange();
    template <typename Item, typename Start>
    void fetch(qint64 lookBackSeconds, qint64 lookaheadHours, std::function<void(const QList<Item>&)> completion,
               Start start);
    template <typename Item> QList<Item>& lastOf();

    const Clock& m_clock;
    Timers& m_timers;
    QSettings& m_settings;
    Options m_options;
    std::unique_ptr<Timer> m_coalesce;
    State m_state = State::closed;
    quint64 m_attempt = 0;
    QDateTime m_lastAttempt;
    // What the store last gave of each kind: a fetch it does not answer in time answers this.
    QList<CalendarEventItem> m_lastEvents;
    QList<ReminderTaskItem> m_lastReminders;
    std::vector<AccessCompletion> m_accessWaiters;
    std::vector<std::weak_ptr<EdsCancellation>> m_running;
    // Last, so it stops before what its answers reach goes.
    std::unique_ptr<EdsStore> m_store;
};
