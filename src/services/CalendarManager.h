#pragma once

#include "core/models/CalendarEventItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CalendarProviding;
class Clock;
class QSettings;
class Timer;
class Timers;

// Which alert of a meeting: `advance` from ten to two minutes before the start, `immediate` from two
// minutes before to one minute after it. A reminder that has been alerted is marked `immediate`.
enum class CalendarAlertPhase
{
    advance,
    immediate
};

inline constexpr std::array<CalendarAlertPhase, 2> kAllCalendarAlertPhases{CalendarAlertPhase::advance,
                                                                           CalendarAlertPhase::immediate};

// "advance" or "immediate".
QString rawValue(CalendarAlertPhase phase);
// Exact match of the two raw values.
std::optional<CalendarAlertPhase> calendarAlertPhaseFromRawValue(const QString& raw);
size_t qHash(CalendarAlertPhase phase, size_t seed = 0) noexcept;

// The calendar monitor: holds today's events (sorted by start) and due reminders from its provider,
// publishes them with the access state and the next event, and raises meeting and reminder alerts
// (alertDue, reminderDue) on a 30-second check. The alerts switch lives in the settings under
// "Nookling_CalendarMonitoringEnabled"; it silences the alerts only. Observable: every assignment stores,
// then emits the field's signal with the new value, then changed(). Main thread only; provider answers
// may arrive on any thread and are applied here.
class CalendarManager : public QObject
{
    Q_OBJECT
public:
    // Reads the switch (a Boolean, else true, written back) and takes access from the provider.
    CalendarManager(CalendarProviding& provider, const Clock& clock, Timers& timers, QSettings& settings,
                    QObject* parent = nullptr);
    ~CalendarManager() override;

    // Follows the provider's changes, starts the check timer and, with access, refreshes. Starting while
    // started does nothing.
    void start();
    // Stops following the changes and the check timer; a later start() starts again.
    void stop();

    bool isAuthorized() const { return m_isAuthorized; }
    const QList<CalendarEventItem>& upcomingEvents() const { return m_upcomingEvents; }
    const QList<ReminderTaskItem>& dueReminders() const { return m_dueReminders; }
    const std::optional<CalendarEventItem>& nextEvent() const { return m_nextEvent; }
    bool isMonitoringEnabled() const { return m_isMonitoringEnabled; }
    // Stores the switch at once; takes effect at the next check.
    void setMonitoringEnabled(bool enabled);

    // Re-checks access with the provider; without it, shows "not connected" and keeps the lists.
    // Otherwise fetches events and reminders for the next 24 hours; applying the events ends with a check.
    void refreshCalendarEvents();
    // Raises at most one alert: the first event in its window not yet alerted in it, else the first due
    // reminder.
    void evaluateUpcomingAlerts(const QDateTime& now);
    void evaluateUpcomingAlerts();
    // Asks the provider for access; applies the answer, refreshes when granted, then calls `completion`.
    void requestCalendarAccess(std::function<void(bool)> completion = {});
    // A new provider: access from it, alert marks and snoozes forgotten, then a refresh.
    void setProvider(CalendarProviding& provider);
    // The event is not alerted until now + minutes.
    void snoozeEvent(const QString& id, qint64 minutes);
    // The reminder is alerted once more when now + minutes has come.
    void snoozeReminder(const QString& id, qint64 minutes);
    void markNotified(const QString& eventId, CalendarAlertPhase phase);
    bool hasBeenNotified(const QString& eventId, CalendarAlertPhase phase) const;

    // The alert window the start of `event` is in at `now`, if any (ends included as the check has them).
    static std::optional<CalendarAlertPhase> alertWindowAt(const CalendarEventItem& event, const QDateTime& now);
    // The whole minutes an advance alert names at `now`: the seconds to the start rounded up, at least 1.
    static qint64 advanceMinutes(const CalendarEventItem& event, const QDateTime& now);

    static QString monitoringKey();

Q_SIGNALS:
    void changed();
    void nextEventChanged(const std::optional<CalendarEventItem>& value);
    void isMonitoringEnabledChanged(bool value);
    // A meeting alert: `minutes` is the whole minutes left for an advance alert, 0 for an immediate one.
    void alertDue(const CalendarEventItem& event, CalendarAlertPhase phase, qint64 minutes);
    void reminderDue(const ReminderTaskItem& reminder);

private:
    void setIsAuthorized(bool value);
    void connectProvider();
    // Re-reads access from the provider; false (and "not connected") when it is gone.
    bool checkAccess();
    void applyEvents(quint64 request, const QList<CalendarEventItem>& events);
    void applyReminders(quint64 request, const QList<ReminderTaskItem>& reminders);

    CalendarProviding* m_provider;
    const Clock& m_clock;
    Timers& m_timers;
    QSettings& m_settings;
    std::unique_ptr<Timer> m_periodicCheckTimer;
    QMetaObject::Connection m_storeChanged;

    bool m_isAuthorized = false;
    QList<CalendarEventItem> m_upcomingEvents;
    QList<ReminderTaskItem> m_dueReminders;
    std::optional<CalendarEventItem> m_nextEvent;
    bool m_isMonitoringEnabled = true;

    QHash<QString, QSet<CalendarAlertPhase>> m_notifiedPhases;
    QHash<QString, QDateTime> m_snoozedUntil;
    // Requests are numbered per list; an answer older than the last one applied is dropped.
    quint64 m_eventRequests = 0;
    quint64 m_remindersRequests = 0;
    quint64 m_appliedEvents = 0;
    quint64 m_appliedReminders = 0;
};
