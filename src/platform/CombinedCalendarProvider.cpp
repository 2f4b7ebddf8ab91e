/*
 * Presents two calendar providers as one. Access counts as given if either provider has it or
 * grants it, and each fetch asks both and answers once with the first provider's items, then the
 * second's, with duplicates removed. Answers may come on any thread and in any order, so each
 * call's state lives behind a shared_ptr guarded by a mutex, and the completion runs outside the
 * lock. Either part's storeChanged is forwarded as this one's.
 */
#include "CombinedCalendarProvider.h"

#include <QSet>

#include <mutex>

namespace {

// Both providers name an occurrence UID + "@" + its time; the UID is what comes before the last "@".
QString uidOf(const QString& id)
{
    // The split uses the last "@", so "a@b@10" gives "a@b"; an id with no "@" is its own UID.
    const qsizetype at = id.lastIndexOf(u'@');
    return at < 0 ? id : id.left(at);
}

template <typename Item, typename When> QList<Item> firstOfEach(const QList<Item>& items, When when)
{
    QList<Item> out;
    QSet<QPair<QString, qint64>> seen;
    for (const Item& item : items) {
        // Items match when both UID and time agree; the first one seen is kept, so the first
        // provider's copy wins.
        const QPair<QString, qint64> key(uidOf(item.id), when(item));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(item);
    }
    return out;
}

// Collects both parts' answers, from whichever threads, and answers once with the first's then the second's.
template <typename Item> struct Merge
{
    std::mutex mutex;
    QList<Item> first;
    QList<Item> second;
    int answered = 0;
    std::function<void(const QList<Item>&)> completion;

    std::function<void(const QList<Item>&)> part(bool isFirst, const std::shared_ptr<Merge>& self)
    {
        // The lambda holds self, which keeps the Merge alive after the fetch returns and until
        // both parts have answered.
        return [self, isFirst](const QList<Item>& items) {
            std::unique_lock lock(self->mutex);
            (isFirst ? self->first : self->second) = items;
            // Whichever answer comes second does the merge, and the order is always first then
            // second, whatever the arrival order.
            if (++self->answered < 2)
                return;
            QList<Item> all = self->first + self->second;
            lock.unlock();
            self->completion(CombinedCalendarProvider::withoutDuplicates(all));
        };
    }
};

} // namespace

CombinedCalendarProvider::CombinedCalendarProvider(std::unique_ptr<CalendarProviding> first,
                                                   std::unique_ptr<CalendarProviding> second)
    : m_first(std::move(first)), m_second(std::move(second))
{
    for (CalendarProviding* part : {m_first.get(), m_second.get()})
        connect(part, &CalendarProviding::storeChanged, this, &CalendarProviding::storeChanged, Qt::DirectConnection);
}

CombinedCalendarProvider::~CombinedCalendarProvider() = default;

bool CombinedCalendarProvider::isAuthorized() const
{
    return m_first->isAuthorized() || m_second->isAuthorized();
}

void CombinedCalendarProvider::requestAccess(AccessCompletion completion)
{
    struct State
    {
        std::mutex mutex;
        int refused = 0;
        bool answered = false;
        AccessCompletion completion;
    };
    auto state = std::make_shared<State>();
    state->completion = std::move(completion);
    const auto answer = [state](bool granted) {
        std::unique_lock lock(state->mutex);
        // A grant answers at once, while a refusal answers only if it is the second. So false
        // comes only when both refuse, and any answer after the first is dropped: if the first
        // refuses and the second grants, the answer is true.
        if (state->answered || (!granted && ++state->refused < 2))
            return;
        state->answered = true;
        lock.unlock();
        state->completion(granted);
    };
    m_first->requestAccess(answer);
    m_second->requestAccess(answer);
}

void CombinedCalendarProvider::fetchUpcomingEvents(qint64 lookaheadHours, EventsCompletion completion)
{
    auto merge = std::make_shared<Merge<CalendarEventItem>>();
    merge->completion = std::move(completion);
    m_first->fetchUpcomingEvents(lookaheadHours, merge->part(true, merge));
    m_second->fetchUpcomingEvents(lookaheadHours, merge->part(false, merge));
}

void CombinedCalendarProvider::fetchDueReminders(qint64 lookaheadHours, RemindersCompletion completion)
{
    auto merge = std::make_shared<Merge<ReminderTaskItem>>();
    merge->completion = std::move(completion);
    m_first->fetchDueReminders(lookaheadHours, merge->part(true, merge));
    m_second->fetchDueReminders(lookaheadHours, merge->part(false, merge));
}

QList<CalendarEventItem> CombinedCalendarProvider::withoutDuplicates(const QList<CalendarEventItem>& events)
{
    // Events are keyed by start time in milliseconds.
    return firstOfEach(events, [](const CalendarEventItem& e) { return e.startDate.toMSecsSinceEpoch(); });
}

QList<ReminderTaskItem> CombinedCalendarProvider::withoutDuplicates(const QList<ReminderTaskItem>& reminders)
{
    // Reminders with no due date share the key -1, so undated reminders with the same UID collapse
    // into one.
    return firstOfEach(
        reminders, [](const ReminderTaskItem& r) { return r.dueDate ? r.dueDate->toMSecsSinceEpoch() : qint64(-1); });
}

void CombinedCalendarProvider::start()
{
    // Both providers start in order, and both stop in order.
    m_first->start();
    m_second->start();
}

void CombinedCalendarProvider::stop()
{
    m_first->stop();
    m_second->stop();
}
