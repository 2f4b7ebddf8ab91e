#pragma once

#include "platform/calendar/IcsLimits.h"
#include "platform/calendar/IcsComponents.h"
#include "platform/calendar/IcsZones.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

#include <libical/ical.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// When the components of a calendar file happen: their timing, the occurrences of their recurrence rules,
// RDATEs and EXDATEs within a range under the caps and the time guard, and the walk over a file's series.
namespace ics {

constexpr qint64 kMaxSpanSeconds = 3660LL * 86400;
constexpr qint64 kMaxSpanDays = 3660;
// Wall-clock guard for all the work on one file (parsing, expansion, mapping): one libical step over a rare
// rule can take a good fraction of a second, so steps alone cannot bound the time.
constexpr qint64 kMaxFileMillis = 3000;

// When a component happens: its anchor (DTSTART, or DUE for a task without one) and the span after it.
struct Timing
{
    icalproperty* anchorProperty = nullptr;
    icaltimetype anchor = icaltime_null_time();
    Zone zone;
    bool allDay = false;
    qint64 spanSeconds = 0; // timed
    qint64 spanDays = 0;    // all-day
};

// One occurrence: its first instant, for all-day ones its date, and the length of an RDATE period when it
// has one of its own (else -1).
struct Occurrence
{
    QDateTime start;
    QDate date;
    qint64 spanSeconds = -1;
};

std::optional<Timing> eventTiming(icalcomponent* c, Zones& zones);
// A task's anchor is its due time; when it recurs from a DTSTART, the anchor is that start and the span
// runs to the due time.
std::optional<Timing> taskTiming(icalcomponent* c, Zones& zones);
QDateTime occurrenceStart(const Timing& t, const icaltimetype& fields);
// Where an event's occurrence ends: its own length, or the component's span after it (all-day ones end at
// local midnight).
QDateTime occurrenceEnd(const Timing& t, const Occurrence& o);

// The start and end of a single event (no RRULE, RDATE or RECURRENCE-ID) as the reader lists it; none for one
// that recurs or has no time it could be listed at.
std::optional<std::pair<QDateTime, QDateTime>> singleEventSpan(icalcomponent* c, Zones& zones);

// Instants and dates a component's EXDATEs, or its overrides' RECURRENCE-IDs, name.
struct InstantSet
{
    // Read in the zone of the series' start: a date names the timed occurrence that starts on that day there.
    explicit InstantSet(const Timing& series)
        : zone(series.zone), firstDay(dateOf(series.anchor)),
          timeOfDay(series.allDay
                        ? QTime()
                        : QTime(series.anchor.hour, series.anchor.minute, std::clamp(series.anchor.second, 0, 59)))
    {}

    Zone zone;
    QDate firstDay;        // of the series, in `zone`
    QTime timeOfDay;       // of the series' start in `zone`; invalid for an all-day series
    QSet<qint64> instants; // ms since the epoch
    QSet<QDate> dates;

    void add(const Zone& zone, const icaltimetype& t)
    {
        if (t.is_date) {
            dates.insert(dateOf(t));
            return;
        }
        const QDateTime utc = toUtc(zone, t);
        if (utc.isValid())
            instants.insert(utc.toMSecsSinceEpoch());
    }
    bool contains(const Occurrence& o) const
    {
        return instants.contains(o.start.toMSecsSinceEpoch()) || (o.date.isValid() && dates.contains(o.date)) ||
               (!o.date.isValid() && !dates.isEmpty() && dates.contains(dateOf(fieldsIn(zone, o.start))));
    }
    // Some calendar stores, expanding a series whose time of day a change of offset skips, name every later
    // occurrence that much later on the clock. An instant that names none of `found` and shows, in the series'
    // zone, its time of day plus the length of such a change, on a day after the change, names that day's
    // occurrence as well. Zones of the system only.
    void addShiftedPastSkippedTime(const std::vector<Occurrence>& found);
};

// What one file may spend: recurrence steps (shared by the fetch) and wall-clock time, and whether the
// reader is told to stop (the app quits).
class Budget
{
public:
    Budget(qint64& stepsLeft, const std::atomic<bool>* cancel) : m_stepsLeft(stepsLeft), m_cancel(cancel)
    {
        m_clock.start();
    }

    // Whether the file's work has to end here.
    bool spent() const
    {
        return m_clock.elapsed() > kMaxFileMillis || (m_cancel && m_cancel->load(std::memory_order_relaxed));
    }
    bool takeStep()
    {
        if (m_stepsLeft <= 0 || spent())
            return false;
        --m_stepsLeft;
        return true;
    }

private:
    qint64& m_stepsLeft;
    const std::atomic<bool>* m_cancel;
    QElapsedTimer m_clock;
};

class Expander
{
public:
    Expander(const IcsLimits& limits, Budget& budget) : m_limits(limits), m_budget(budget) {}

    // Occurrences of `c` that overlap [from + the component's span, to], sorted, without duplicates.
    // Nothing when the component goes over a cap.
    std::optional<std::vector<Occurrence>> occurrences(icalcomponent* c, const Timing& t, Zones& zones,
                                                       const QDateTime& from, const QDateTime& to);

private:
    using Keep = std::function<void(const QDateTime& start, const QDate& date)>;
    bool expandRule(icalrecurrencetype rule, const Timing& t, const QDateTime& from, const QDateTime& to,
                    const Keep& keep);

    const IcsLimits& m_limits;
    Budget& m_budget;
};

// The master and its RECURRENCE-ID overrides, grouped by UID in file order; components without a UID
// stand alone.
struct Series
{
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> overrides;
    std::optional<QString> uid;
};

std::vector<Series> seriesOf(const std::vector<icalcomponent*>& components);

// How one kind of component (events or tasks) is walked: its timing, the range its occurrences' starts must
// lie in, and what becomes of each occurrence.
template <typename TimingOf, typename RangeOf, typename Emit>
struct Walk
{
    icalcomponent_kind kind;
    TimingOf timingOf;
    RangeOf rangeOf;
    Emit emit;
};
// Clang before 17 deduces no aggregate's arguments by itself.
template <typename TimingOf, typename RangeOf, typename Emit>
Walk(icalcomponent_kind, TimingOf, RangeOf, Emit) -> Walk<TimingOf, RangeOf, Emit>;

// Calls `walk.emit(component, uid, timing, occurrence, info)` for each occurrence of `components` (of the walk's
// kind) that starts within `rangeOf(timing)` and is not cancelled, overrides replacing the occurrences they
// name. Ends early once the file's budget is spent.
template <typename W, typename Info>
void walkSeries(const std::vector<icalcomponent*>& components, W& walk, Zones& zones, const Info& info,
                Expander& expander, const Budget& budget)
{
    if (walk.kind == ICAL_NO_COMPONENT)
        return;
    for (const Series& series : seriesOf(components)) {
        if (budget.spent())
            return;
        if (series.master && !isCancelled(series.master)) {
            if (const std::optional<Timing> timing = walk.timingOf(series.master, zones)) {
                const auto [from, to] = walk.rangeOf(*timing);
                const auto found = expander.occurrences(series.master, *timing, zones, from, to);
                InstantSet replaced(*timing);
                for (icalcomponent* o : series.overrides) {
                    if (icalproperty* rid = icalcomponent_get_first_property(o, ICAL_RECURRENCEID_PROPERTY)) {
                        const icaltimetype at = icalproperty_get_recurrenceid(rid);
                        replaced.add(zones.ofOccurrence(rid, at, timing->zone), at);
                    }
                }
                if (found)
                    replaced.addShiftedPastSkippedTime(*found);
                for (const Occurrence& o : found.value_or(std::vector<Occurrence>{}))
                    if (!replaced.contains(o))
                        walk.emit(series.master, series.uid, *timing, o, info);
            }
        }
        for (icalcomponent* o : series.overrides) {
            if (isCancelled(o))
                continue;
            const std::optional<Timing> timing = walk.timingOf(o, zones);
            if (!timing)
                continue;
            const auto [from, to] = walk.rangeOf(*timing);
            const QDateTime start = occurrenceStart(*timing, timing->anchor);
            if (start.isValid() && start >= from && start <= to)
                walk.emit(o, series.uid, *timing,
                          Occurrence{start, timing->allDay ? dateOf(timing->anchor) : QDate()}, info);
        }
    }
}

} // namespace ics
