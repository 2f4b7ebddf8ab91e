/*
 * Connects to the desktop's calendar store and answers fetches of events and reminders from it,
 * with every wait on the store bounded by a deadline. Control runs from start() or requestAccess()
 * into connectStore(), which may first ask findStore, then into openStore(), which opens the store
 * without waiting and arms a connect deadline; finishConnecting() settles the state and answers
 * the queued access requests. Each attempt is tagged by m_attempt, so an answer or deadline left
 * over from an earlier attempt is dropped. The store's callbacks are posted to the main thread
 * through onMainThread, and its change notices are gathered into one storeChanged(). fetch()
 * answers each request once: with the store's reply, or at fetchTimeoutMs with what the store last
 * gave.
 */
#include "EdsCalendarProvider.h"

#include "core/util/Clock.h"
#include "core/util/Timers.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace {

// Changes that come within 500 ms of the one that started the timer are announced as a single
// storeChanged().
constexpr int kCoalesceMs = 500;
// Events that began up to 30 minutes ago are still returned; reminders due up to an hour ago are
// also kept.
constexpr qint64 kEventsLookBackSeconds = 1800;
constexpr qint64 kRemindersLookBackSeconds = 3600;
// 24 * 366 = 8784 hours; fetch clamps a larger lookahead to this.
constexpr qint64 kMaxLookaheadHours = 24 * 366;

// Runs `fn` on the main thread unless `provider` is gone by then; callable from the store thread.
void onMainThread(const QPointer<EdsCalendarProvider>& provider, std::function<void(EdsCalendarProvider&)> fn)
{
    // Without an application instance there is no event loop, and `fn` is dropped without running.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued on the application object, so `fn` runs in the main thread's event loop even when
    // this is called from the store's thread.
    QMetaObject::invokeMethod(
        app,
        [provider, fn = std::move(fn)] {
            // The QPointer is checked when the queued call runs, not when it was posted.
            if (provider)
                fn(*provider);
        },
        Qt::QueuedConnection);
}

// Asks the bus daemon `method`; `check` reads its answer, and an error or no answer in `timeoutMs` is false.
void askBus(const QDBusConnection& bus, const QString& method, const QVariantList& args, int timeoutMs,
            QObject* context, std::function<bool(const QVariant&)> check, std::function<void(bool)> answer)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(args);
    // The watcher is parented to `context`, and the connection is bound to it too, so `answer` is
    // never called once `context` is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [check = std::move(check), answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                         // The watcher is freed after this slot returns, not inside its own
                         // signal.
                         w->deleteLater();
                         const QDBusMessage reply = w->reply();
                         // An error reply, a timeout or an empty argument list all give false
                         // without calling `check`.
                         answer(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                                check(reply.arguments().constFirst()));
                     });
}

} // namespace

EdsCalendarProvider::EdsCalendarProvider(const Clock& clock, Timers& timers, QSettings& settings, Options options)
    : m_clock(clock), m_timers(timers), m_settings(settings), m_options(std::move(options)),
      m_coalesce(timers.createTimer())
{
    // The timer is stopped by hand, which makes each start announce only once.
    m_coalesce->onTimeout = [this] {
        m_coalesce->stop();
        Q_EMIT storeChanged();
    };
}

EdsCalendarProvider::~EdsCalendarProvider()
{
    // Only store operations whose cancellation token is still alive are cancelled; tokens that
    // have ended simply fail to lock.
    for (const auto& running : m_running)
        if (const auto cancel = running.lock())
            cancel->cancel();
}

void EdsCalendarProvider::start()
{
    // Runs only on consent from an earlier run and only from `closed`; a failed or connecting
    // provider is not restarted here.
    if (hasConsent() && m_state == State::closed)
        connectStore();
}

void EdsCalendarProvider::stop()
{
    // Only the pending announcement is dropped; the store stays open and connected.
    m_coalesce->stop();
}

QString EdsCalendarProvider::registryBusName()
{
    return QStringLiteral("org.gnome.evolution.dataserver.Sources5");
}

void EdsCalendarProvider::findStoreOnBus(const QDBusConnection& bus, int timeoutMs, QObject* context,
                                         std::function<void(bool)> answer)
{
    // A disconnected bus answers false before this returns.
    if (!bus.isConnected()) {
        answer(false);
        return;
    }
    const QString name = registryBusName();
    // There are two steps: NameHasOwner is true when the registry runs now; otherwise
    // ListActivatableNames tells whether the bus can start it. An error at either step is false.
    askBus(
        bus, QStringLiteral("NameHasOwner"), {name}, timeoutMs, context, [](const QVariant& v) { return v.toBool(); },
        [bus, name, timeoutMs, context, answer = std::move(answer)](bool running) mutable {
            if (running) {
                answer(true);
                return;
            }
            askBus(
                bus, QStringLiteral("ListActivatableNames"), {}, timeoutMs, context,
                [name](const QVariant& v) { return v.toStringList().contains(name); }, std::move(answer));
        });
}

bool EdsCalendarProvider::hasConsent() const
{
    return m_settings.value(m_options.consentKey).toBool();
}

bool EdsCalendarProvider::isAuthorized() const
{
    // A store that is connected while its consent has been removed from the settings is reported
    // as not authorized.
    return m_state == State::connected && hasConsent();
}

void EdsCalendarProvider::requestAccess(AccessCompletion completion)
{
    // Consent is saved before the connection is tried, so start() in a later run connects even if
    // this attempt fails.
    m_settings.setValue(m_options.consentKey, true);
    if (m_state == State::connected) {
        completion(true);
        return;
    }
    m_accessWaiters.push_back(std::move(completion));
    // An attempt already connecting will answer the new waiter; from `closed` or `failed`, a new
    // attempt is started.
    if (m_state != State::connecting)
        connectStore();
}

void EdsCalendarProvider::connectStore()
{
    // Stamped first, so fetch's retry interval counts from the start of this attempt.
    m_lastAttempt = m_clock.now();
    // A store kept from an earlier attempt, or no findStore option, skips the bus lookup.
    if (m_store || !m_options.findStore) {
        openStore();
        return;
    }
    // Looked for on the bus first; the store is opened only where it is.
    m_state = State::connecting;
    // Raising the counter invalidates the callbacks of every earlier attempt.
    const quint64 attempt = ++m_attempt;
    const QPointer<EdsCalendarProvider> self(this);
    m_options.findStore([self, attempt](bool found) {
        if (!self || attempt != self->m_attempt || self->m_state != State::connecting)
            return;
        if (found)
            self->openStore();
        else
            self->failAtOnce();
    });
}

void EdsCalendarProvider::failAtOnce()
{
    // No deadline is involved: each waiter is answered false here, and m_store is left as it was.
    m_state = State::failed;
    for (AccessCompletion& waiter : std::exchange(m_accessWaiters, {}))
        waiter(false);
}

void EdsCalendarProvider::openStore()
{
    // The store is made once; later attempts reuse it. Its change callback may run on the store's
    // thread, so it is posted.
    if (!m_store && m_options.openStore) {
        const QPointer<EdsCalendarProvider> self(this);
        m_store = m_options.openStore([self] { onMainThread(self, [](EdsCalendarProvider& p) { p.noteChange(); }); });
    }
    if (!m_store) {
        // No way to the store here (its module is missing): as one that does not answer, without the wait.
        failAtOnce();
        return;
    }
    m_state = State::connecting;
    const quint64 attempt = ++m_attempt;
    auto cancel = m_store->newCancellation();
    m_running.push_back(cancel);
    const QPointer<EdsCalendarProvider> self(this);
    m_store->open(cancel, [self, attempt](bool connected) {
        onMainThread(self, [attempt, connected](EdsCalendarProvider& p) { p.finishConnecting(attempt, connected); });
    });
    // A registry that does not answer is given up on; its late answer is ignored.
    m_timers.singleShot(m_options.connectTimeoutMs, this, [this, attempt, cancel] {
        // Whichever comes first wins. If the store has already answered, finishConnecting ignores
        // this deadline because the state is no longer `connecting`.
        cancel->cancel();
        finishConnecting(attempt, false);
    });
}

void EdsCalendarProvider::finishConnecting(quint64 attempt, bool connected)
{
    // The later of the open answer and the deadline for the same attempt is dropped here.
    if (attempt != m_attempt || m_state != State::connecting)
        return;
    m_state = connected ? State::connected : State::failed;
    if (!connected)
        qCWarning(lcPlatform) << "The desktop's calendar store does not answer; only calendar files are read";
    // The queue is emptied before the calls, so a waiter that calls requestAccess again queues a
    // fresh request.
    for (AccessCompletion& waiter : std::exchange(m_accessWaiters, {}))
        waiter(connected);
    // Announced so that listeners fetch now that the store can answer.
    if (connected)
        Q_EMIT storeChanged();
}

void EdsCalendarProvider::noteChange()
{
    // The timer is not restarted while running, so a steady stream of changes is announced every
    // 500 ms instead of waiting for quiet.
    if (!m_coalesce->isActive())
        m_coalesce->start(kCoalesceMs);
}

template <typename Item> QList<Item>& EdsCalendarProvider::lastOf()
{
    // Chosen at compile time: every item type other than CalendarEventItem maps to the reminders'
    // cache.
    if constexpr (std::is_same_v<Item, CalendarEventItem>)
        return m_lastEvents;
    else
        return m_lastReminders;
}

void EdsCalendarProvider::fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion)
{
    fetch<CalendarEventItem>(kEventsLookBackSeconds, lookaheadHours, std::move(completion),
                             [this](QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel,
                                    std::function<void(QList<CalendarEventItem>)> done) {
                                 // fetch calls this only when authorized, which implies the state
                                 // is connected, so m_store is set.
                                 m_store->fetchEvents(start, end, m_options.limits, cancel, std::move(done));
                             });
}

void EdsCalendarProvider::fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion)
{
    fetch<ReminderTaskItem>(kRemindersLookBackSeconds, lookaheadHours, std::move(completion),
                            [this](QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel,
                                   std::function<void(QList<ReminderTaskItem>)> done) {
                                m_store->fetchTasks(start, end, m_options.limits, cancel, std::move(done));
                            });
}

template <typename Item, typename Start>
void EdsCalendarProvider::fetch(qint64 lookBackSeconds, qint64 lookaheadHours,
                                std::function<void(const QList<Item>&)> completion, Start start)
{
    // When not authorized, an empty list is answered before returning. A retry happens only from
    // `failed`, with consent, and e.g. 60000 ms after the last attempt; its outcome reaches
    // callers through storeChanged().
    if (!isAuthorized()) {
        // A store that was not reached is tried again now and then; its arrival is announced.
        if (hasConsent() && m_state == State::failed && m_lastAttempt.msecsTo(m_clock.now()) >= m_options.retryAfterMs)
            connectStore();
        completion({});
        return;
    }
    // Spent tokens are pruned, so m_running does not grow with every fetch.
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(), [](const auto& w) { return w.expired(); }),
                    m_running.end());
    const QDateTime now = m_clock.now().toUTC();
    const QDateTime from = now.addSecs(-lookBackSeconds);
    // For example, 48 hours gives `to` = now + 172800 s; a negative value gives `now`, and 10000
    // is clamped to 8784 hours.
    const QDateTime to = now.addSecs(std::clamp<qint64>(lookaheadHours, 0, kMaxLookaheadHours) * 3600);
    auto cancel = m_store->newCancellation();
    m_running.push_back(cancel);
    // Answered once: by the store, or at the deadline with what it last gave. The store's answer is not cancelled
    // at the deadline: it is kept when it comes.
    struct Pending
    {
        std::function<void(const QList<Item>&)> completion;
        // What the deadline answered.
        std::optional<QList<Item>> answeredLate;
    };
    // Shared by the store's callback and the deadline; whichever runs first takes the completion
    // and empties it.
    auto pending = std::make_shared<Pending>(Pending{std::move(completion), std::nullopt});
    const QPointer<EdsCalendarProvider> self(this);
    start(from, to, cancel, [self, pending](QList<Item> items) {
        onMainThread(self, [pending, items = std::move(items)](EdsCalendarProvider& p) {
            // The cache is updated even by a late answer, so the next deadline answers with the
            // newest data.
            p.lastOf<Item>() = items;
            if (pending->completion) {
                std::exchange(pending->completion, {})(items);
                // A late answer equal to what the deadline gave raises no announcement.
                return;
            }
            // Answered at the deadline with what was known then: a late answer that says otherwise is announced,
            // and the refresh it brings on is answered with it should the store be late again.
            if (pending->answeredLate != items)
                p.noteChange();
        });
    });
    m_timers.singleShot(m_options.fetchTimeoutMs, this, [this, pending] {
        // Already answered by the store.
        if (!pending->completion)
            return;
        qCWarning(lcPlatform) << "The desktop's calendar store did not answer in time";
        // Kept as a copy so that a late answer can be compared with it.
        pending->answeredLate = lastOf<Item>();
        std::exchange(pending->completion, {})(*pending->answeredLate);
    });
}
