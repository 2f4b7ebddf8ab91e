/*
 * Monitors calendar events and reminders and decides when each one alerts. refreshCalendarEvents
 * numbers every fetch, and the provider's answers come back through onMainThread. applyEvents and
 * applyReminders then drop stale answers, publish the lists and, for events, run a check at once.
 * evaluateUpcomingAlerts runs on a 30-second timer and raises at most one alert per call. It
 * records each alert in m_notifiedPhases so it is not raised again, and m_snoozedUntil holds
 * alerts back until their time. Reminder keys carry a "rem_" prefix so they share both maps with
 * event ids. Nothing is checked or followed until start().
 */
#include "CalendarManager.h"

#include "core/util/Clock.h"
#include "core/util/Observable.h"
#include "core/util/Timers.h"
#include "platform/CalendarProviding.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCheckIntervalMs = 30'000;
constexpr qint64 kLookaheadHours = 24;
constexpr qsizetype kFreeInBackgroundFrom = 1000;

// The prefix keeps a reminder from sharing its snooze or alert marks with an event of the same id.
QString reminderKey(const QString& id)
{
    return QStringLiteral("rem_") + id;
}

// Runs `apply` with the manager on the main thread: at once when the answer arrives there, otherwise in a
// queued call; nothing when the manager is gone by then.
void onMainThread(QPointer<CalendarManager> manager, std::function<void(CalendarManager&)> apply)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no loop to queue on, so the call runs in place.
    if (!app || QThread::currentThread() == app->thread()) {
        if (manager)
            apply(*manager);
        return;
    }
    // The queued lambda runs on the application's thread and tests the guarded pointer again
    // there, since the manager may be destroyed while the call waits.
    QMetaObject::invokeMethod(
        app,
        [manager, apply = std::move(apply)] {
            if (manager)
                apply(*manager);
        },
        Qt::QueuedConnection);
}

// The settings hold a Boolean as true/false, or as the text "true"/"false"; anything else is no Boolean.
std::optional<bool> storedBoolean(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == u"true")
            return true;
        if (value.toString() == u"false")
            return false;
    }
    return std::nullopt;
}

} // namespace

QString rawValue(CalendarAlertPhase phase)
{
    return phase == CalendarAlertPhase::advance ? QStringLiteral("advance") : QStringLiteral("immediate");
}

std::optional<CalendarAlertPhase> calendarAlertPhaseFromRawValue(const QString& raw)
{
    for (CalendarAlertPhase phase : kAllCalendarAlertPhases)
        if (rawValue(phase) == raw)
            return phase;
    return std::nullopt;
}

size_t qHash(CalendarAlertPhase phase, size_t seed) noexcept
{
    return qHash(rawValue(phase), seed);
}

CalendarManager::CalendarManager(CalendarProviding& provider, const Clock& clock, Timers& timers, QSettings& settings,
                                 QObject* parent)
    : QObject(parent), m_provider(&provider), m_clock(clock), m_timers(timers), m_settings(settings)
{
    // A missing or non-Boolean stored value counts as true.
    setMonitoringEnabled(storedBoolean(m_settings.value(monitoringKey())).value_or(true));
    // Only the access state is read here; fetching waits for start().
    setIsAuthorized(m_provider->isAuthorized());
}

void CalendarManager::start()
{
    // The timer doubles as the started flag, which stop() clears by dropping it.
    if (m_periodicCheckTimer)
        return;
    connectProvider();
    m_periodicCheckTimer = m_timers.createTimer();
    // Each tick reads the clock afresh.
    m_periodicCheckTimer->onTimeout = [this] { evaluateUpcomingAlerts(m_clock.now()); };
    m_periodicCheckTimer->start(kCheckIntervalMs);
    if (m_isAuthorized)
        refreshCalendarEvents();
}

void CalendarManager::stop()
{
    disconnect(m_storeChanged);
    m_storeChanged = {};
    m_periodicCheckTimer.reset();
}

CalendarManager::~CalendarManager()
{
    disconnect(m_storeChanged);
}

QString CalendarManager::monitoringKey()
{
    return QStringLiteral("Nookling_CalendarMonitoringEnabled");
}

void CalendarManager::setMonitoringEnabled(bool enabled)
{
    publish(this, m_isMonitoringEnabled, enabled, &CalendarManager::isMonitoringEnabledChanged,
            [this] { m_settings.setValue(monitoringKey(), m_isMonitoringEnabled); });
}

void CalendarManager::setIsAuthorized(bool value)
{
    publish(this, m_isAuthorized, value);
}

void CalendarManager::connectProvider()
{
    // The previous connection is dropped first, so a second call (from setProvider) does not leave
    // two connections each triggering a refresh.
    disconnect(m_storeChanged);
    // Always through the event loop, whichever thread announces the change.
    m_storeChanged = connect(
        m_provider, &CalendarProviding::storeChanged, this, [this] { refreshCalendarEvents(); }, Qt::QueuedConnection);
}

bool CalendarManager::checkAccess()
{
    const bool authorized = m_provider->isAuthorized();
    if (authorized != m_isAuthorized)
        setIsAuthorized(authorized);
    return authorized;
}

void CalendarManager::refreshCalendarEvents()
{
    if (!checkAccess())
        return;
    const QPointer<CalendarManager> self(this);
    // Each list gets a new number per refresh. For example, with refreshes 1 and 2 in flight and 2
    // answering first, applied becomes 2 and the late answer 1 is then dropped.
    const quint64 events = ++m_eventRequests;
    const quint64 reminders = ++m_remindersRequests;
    // The callbacks may run on any thread, so they hold only a guarded pointer, the request number
    // and a copy of the answer.
    m_provider->fetchUpcomingEvents(kLookaheadHours, [self, events](const QList<CalendarEventItem>& answer) {
        onMainThread(self, [events, answer](CalendarManager& m) { m.applyEvents(events, answer); });
    });
    m_provider->fetchDueReminders(kLookaheadHours, [self, reminders](const QList<ReminderTaskItem>& answer) {
        onMainThread(self, [reminders, answer](CalendarManager& m) { m.applyReminders(reminders, answer); });
    });
}

void CalendarManager::applyEvents(quint64 request, const QList<CalendarEventItem>& events)
{
    if (request < m_appliedEvents)
        return;
    // Access withdrawn since the request: "not connected", not an empty day.
    if (!checkAccess())
        return;
    // The number is recorded only after the access check, so an answer rejected for lost access
    // does not block an older one that arrives later.
    m_appliedEvents = request;
    QList<CalendarEventItem> sorted = events;
    // Stable, so events with equal starts keep the provider's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CalendarEventItem& a, const CalendarEventItem& b) { return a.startDate < b.startDate; });
    // The replaced items were built on the provider's thread; freeing thousands of them here costs the main
    // thread more than applying the new ones, so the last reference goes to a pool thread.
    QList<CalendarEventItem> replaced = m_upcomingEvents;
    publish(this, m_upcomingEvents, std::move(sorted));
    // publish has taken the old list's place, so `replaced` holds the last reference. Lists of
    // 1000 items or fewer are freed here when it goes out of scope.
    if (replaced.size() > kFreeInBackgroundFrom)
        QThreadPool::globalInstance()->start([replaced = std::move(replaced)]() mutable { replaced.clear(); });
    const QDateTime now = m_clock.now();
    std::optional<CalendarEventItem> next;
    // Chooses the first event in start order that has not ended, so a meeting in progress stays
    // next until its end.
    const auto found = std::find_if(m_upcomingEvents.cbegin(), m_upcomingEvents.cend(),
                                    [&](const CalendarEventItem& e) { return e.endDate > now; });
    if (found != m_upcomingEvents.cend())
        next = *found;
    publish(this, m_nextEvent, std::move(next), &CalendarManager::nextEventChanged);
    // Checks at once, so an event already inside its window alerts without waiting up to 30 s for
    // the timer.
    evaluateUpcomingAlerts(now);
}

void CalendarManager::applyReminders(quint64 request, const QList<ReminderTaskItem>& reminders)
{
    if (request < m_appliedReminders)
        return;
    if (!checkAccess())
        return;
    m_appliedReminders = request;
    publish(this, m_dueReminders, reminders);
}

void CalendarManager::evaluateUpcomingAlerts()
{
    evaluateUpcomingAlerts(m_clock.now());
}

void CalendarManager::evaluateUpcomingAlerts(const QDateTime& now)
{
    // While off, nothing is marked, so an event still inside its window alerts once monitoring is
    // back on.
    if (!m_isMonitoringEnabled || !m_isAuthorized)
        return;

    for (const CalendarEventItem& event : m_upcomingEvents) {
        if (event.isAllDay)
            continue;
        // Events that ended more than a minute ago are past alerting.
        if (event.endDate.addSecs(60) < now)
            continue;
        const auto snooze = m_snoozedUntil.constFind(event.id);
        // An expired snooze is left in the map; it just stops holding the event back.
        if (snooze != m_snoozedUntil.constEnd() && now < *snooze)
            continue;
        const std::optional<CalendarAlertPhase> window = alertWindowAt(event, now);
        // Each event alerts at most once per phase. One first seen 5 minutes out gets advance now
        // and immediate later; one first seen 1 minute out gets only immediate.
        if (!window || m_notifiedPhases.value(event.id).contains(*window))
            continue;
        markNotified(event.id, *window);
        Q_EMIT alertDue(event, *window, *window == CalendarAlertPhase::advance ? advanceMinutes(event, now) : 0);
        // Stops at the first alert; the remaining events and reminders wait for the next check.
        return;
    }

    for (const ReminderTaskItem& reminder : m_dueReminders) {
        if (reminder.isCompleted || !reminder.dueDate)
            continue;
        const QString key = reminderKey(reminder.id);
        const auto snooze = m_snoozedUntil.constFind(key);
        const bool snoozed = snooze != m_snoozedUntil.constEnd();
        if (snoozed && now < *snooze)
            continue;
        // A snoozed reminder comes back once its time has come, wherever its due time now lies.
        const double d = double(now.msecsTo(*reminder.dueDate)) / 1000.0;
        if (!snoozed && (d < -120 || d > 300))
            continue;
        // Any mark means the reminder has alerted; only snoozeReminder removes it.
        if (!m_notifiedPhases.value(key).isEmpty())
            continue;
        m_notifiedPhases.insert(key, {CalendarAlertPhase::immediate});
        Q_EMIT reminderDue(reminder);
        return;
    }
}

void CalendarManager::requestCalendarAccess(std::function<void(bool)> completion)
{
    const QPointer<CalendarManager> self(this);
    m_provider->requestAccess([self, completion = std::move(completion)](bool granted) {
        auto apply = [self, completion, granted] {
            if (self) {
                self->setIsAuthorized(granted);
                if (granted)
                    self->refreshCalendarEvents();
            }
            // completion runs even when the manager is gone, always on the main thread when an
            // application exists.
            if (completion)
                completion(granted);
        };
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            apply();
        else
            QMetaObject::invokeMethod(app, std::move(apply), Qt::QueuedConnection);
    });
}

void CalendarManager::setProvider(CalendarProviding& provider)
{
    m_provider = &provider;
    connectProvider();
    setIsAuthorized(m_provider->isAuthorized());
    // Marks and snoozes are forgotten, but the lists stay until the new provider's answers are
    // applied.
    m_notifiedPhases.clear();
    m_snoozedUntil.clear();
    refreshCalendarEvents();
}

void CalendarManager::snoozeEvent(const QString& id, qint64 minutes)
{
    // Alert marks are kept, so a phase that already alerted stays silent after the snooze; only
    // phases not yet reached can still alert.
    m_snoozedUntil.insert(id, m_clock.now().addSecs(minutes * 60));
}

void CalendarManager::snoozeReminder(const QString& id, qint64 minutes)
{
    const QString key = reminderKey(id);
    m_snoozedUntil.insert(key, m_clock.now().addSecs(minutes * 60));
    // Removing the mark lets the reminder alert again once the snooze ends, whatever its due time.
    m_notifiedPhases.remove(key);
}

void CalendarManager::markNotified(const QString& eventId, CalendarAlertPhase phase)
{
    // operator[] creates the set on the first mark.
    m_notifiedPhases[eventId].insert(phase);
}

bool CalendarManager::hasBeenNotified(const QString& eventId, CalendarAlertPhase phase) const
{
    return m_notifiedPhases.value(eventId).contains(phase);
}

std::optional<CalendarAlertPhase> CalendarManager::alertWindowAt(const CalendarEventItem& event, const QDateTime& now)
{
    // s is the seconds until the start. Exactly 600 s is advance and 601 s is nothing, while
    // exactly 120 s is immediate and the immediate window runs down to -60 s.
    const double s = double(now.msecsTo(event.startDate)) / 1000.0;
    if (s > 120 && s <= 600)
        return CalendarAlertPhase::advance;
    if (s >= -60 && s <= 120)
        return CalendarAlertPhase::immediate;
    return std::nullopt;
}

qint64 CalendarManager::advanceMinutes(const CalendarEventItem& event, const QDateTime& now)
{
    const double s = double(now.msecsTo(event.startDate)) / 1000.0;
    // For example, 250 s gives ceil(4.17) = 5 and 121 s gives 3. The floor of 1 covers a start at
    // or past now.
    return std::max<qint64>(1, qint64(std::ceil(s / 60.0)));
}
