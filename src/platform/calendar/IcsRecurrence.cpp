#include "IcsRecurrence.h"

#include "platform/WallTime.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace ics;

struct IteratorFree
{
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using IteratorPtr = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// Rules libical expands in bounded steps. Limits of hourly and daily rules that may never match are bounded
// by the window (see Expander::expandRule).
bool isTameEventRule(const icalrecurrencetype& r)
{
    if (r.rscale && qstricmp(r.rscale, "GREGORIAN") != 0)
        return false;
    switch (r.freq) {
    case ICAL_HOURLY_RECURRENCE:
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE:
        return true;
    default:
        return false;
    }
}

bool isSubHourly(const icalrecurrencetype& r)
{
    return r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE;
}

QList<int> byValues(const short* values, int size)
{
    QList<int> taken;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        taken.append(values[i]);
    return taken;
}

// The most occurrences one period of a weekly, monthly or yearly rule can hold (an upper bound).
qint64 mostPerPeriod(const icalrecurrencetype& r, const QList<int>& months, const QList<int>& monthDays,
                     const QList<int>& weekDays)
{
    const bool yearly = r.freq == ICAL_YEARLY_RECURRENCE;
    const qint64 monthsIn = yearly ? (months.isEmpty() ? 12 : months.size()) : 1;
    qint64 days = yearly ? 366 : r.freq == ICAL_MONTHLY_RECURRENCE ? 31 : 7;
    if (!monthDays.isEmpty())
        days = std::min(days, monthDays.size() * monthsIn);
    if (!weekDays.isEmpty()) {
        qint64 matching = 0;
        for (const int day : weekDays) {
            if (r.freq == ICAL_WEEKLY_RECURRENCE)
                matching += 1;
            else if (icalrecurrencetype_day_position(short(day)) != 0)
                matching += months.isEmpty() ? 1 : monthsIn;
            else
                matching += months.isEmpty() && yearly ? 53 : 5 * monthsIn;
        }
        days = std::min(days, matching);
    }
    if (const qsizetype n = byValues(r.by_year_day, ICAL_BY_YEARDAY_SIZE).size())
        days = std::min<qint64>(days, n);
    if (const qsizetype n = byValues(r.by_week_no, ICAL_BY_WEEKNO_SIZE).size())
        days = std::min<qint64>(days, 7 * n);
    if (monthDays.isEmpty() && weekDays.isEmpty())
        days = std::min(days, monthsIn);
    const auto times = [](const short* values, int size) { return std::max<qint64>(1, byValues(values, size).size()); };
    return days * times(r.by_hour, ICAL_BY_HOUR_SIZE) * times(r.by_minute, ICAL_BY_MINUTE_SIZE) *
           times(r.by_second, ICAL_BY_SECOND_SIZE);
}

// Whether a limit names a day or time its period never has: the 41st Sunday of March, the 30th of
// February, the 400th day of a year, the sixth Monday of a month. libical looks for such a day year after
// year within one step.
bool namesWhatNeverComes(const icalrecurrencetype& r)
{
    const QList<int> months = byValues(r.by_month, ICAL_BY_MONTH_SIZE);
    const QList<int> monthDays = byValues(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const QList<int> weekDays = byValues(r.by_day, ICAL_BY_DAY_SIZE);
    const QList<int> setPositions = byValues(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    const auto beyond = [](const QList<int>& ordinals, qint64 most) {
        return std::any_of(ordinals.begin(), ordinals.end(), [&](int v) { return v == 0 || std::abs(v) > most; });
    };
    const auto outside = [](const QList<int>& values, int low, int high) {
        return std::any_of(values.begin(), values.end(), [&](int v) { return v < low || v > high; });
    };
    const bool withinMonth =
        r.freq == ICAL_MONTHLY_RECURRENCE || (r.freq == ICAL_YEARLY_RECURRENCE && !months.isEmpty());
    for (const int day : weekDays) {
        if (std::abs(icalrecurrencetype_day_position(short(day))) > (withinMonth ? 5 : 53))
            return true;
    }
    if (beyond(monthDays, 31) || beyond(byValues(r.by_year_day, ICAL_BY_YEARDAY_SIZE), 366) ||
        beyond(byValues(r.by_week_no, ICAL_BY_WEEKNO_SIZE), 53) || beyond(setPositions, 366) ||
        outside(months, 1, 12) || outside(byValues(r.by_hour, ICAL_BY_HOUR_SIZE), 0, 23) ||
        outside(byValues(r.by_minute, ICAL_BY_MINUTE_SIZE), 0, 59) ||
        outside(byValues(r.by_second, ICAL_BY_SECOND_SIZE), 0, 60))
        return true;
    // Positions past every set a period can hold (hourly and daily rules pick them in the expander).
    if (!setPositions.isEmpty() && r.freq != ICAL_HOURLY_RECURRENCE && r.freq != ICAL_DAILY_RECURRENCE) {
        const qint64 most = mostPerPeriod(r, months, monthDays, weekDays);
        if (std::all_of(setPositions.begin(), setPositions.end(), [&](int v) { return std::abs(v) > most; }))
            return true;
    }
    if (months.isEmpty() || monthDays.isEmpty())
        return false;
    // A day of the month that none of the months has (in a leap year, for February).
    return std::none_of(months.begin(), months.end(), [&](int month) {
        const int length = QDate(2000, month, 1).daysInMonth();
        return std::any_of(monthDays.begin(), monthDays.end(), [&](int day) { return std::abs(day) <= length; });
    });
}

// Limits of hourly and daily rules that libical rejects (BYYEARDAY, BYWEEKNO) or ignores (BYSETPOS), and the
// COUNT, which counts what is left after them; applied by the expander itself.
struct OwnLimits
{
    QList<int> yearDays;
    QList<int> weekNumbers;
    QList<int> setPositions;
    qint64 count = 0;

    static QList<int> take(short* values, int size)
    {
        QList<int> taken = byValues(values, size);
        values[0] = ICAL_RECURRENCE_ARRAY_MAX;
        return taken;
    }

    static OwnLimits takeFrom(icalrecurrencetype& rule)
    {
        OwnLimits own;
        own.yearDays = take(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
        own.weekNumbers = take(rule.by_week_no, ICAL_BY_WEEKNO_SIZE);
        own.setPositions = take(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
        own.count = rule.count;
        rule.count = 0;
        return own;
    }

    bool admits(const QDate& date) const
    {
        const auto matches = [](const QList<int>& values, int value, int total) {
            return values.isEmpty() || values.contains(value) || values.contains(value - total - 1);
        };
        int weekYear = date.year();
        const int week = date.weekNumber(&weekYear);
        return matches(yearDays, date.dayOfYear(), date.daysInYear()) &&
               matches(weekNumbers, week, QDate(weekYear, 12, 28).weekNumber());
    }
};

qint64 spanOf(const icaldurationtype& d, bool allDay)
{
    if (allDay)
        return (d.is_neg ? -1 : 1) * (qint64(d.weeks) * 7 + d.days);
    return qint64(icaldurationtype_as_int(d));
}

// Naive field arithmetic, as libical steps hourly and daily rules.
QDateTime naive(const icaltimetype& t)
{
    return QDateTime(dateOf(t), QTime(t.hour, t.minute, std::clamp(t.second, 0, 59)), Qt::UTC);
}

icaltimetype withNaive(icaltimetype t, const QDateTime& fields)
{
    t.year = fields.date().year();
    t.month = fields.date().month();
    t.day = fields.date().day();
    if (!t.is_date) {
        t.hour = fields.time().hour();
        t.minute = fields.time().minute();
        t.second = fields.time().second();
    }
    return t;
}

// How many changes of offset before an instant are looked at for one that skipped a series' time of day.
constexpr int kMaxChangesBack = 8;

// The occurrence `at` stands for when it shows, in `zone`, the series' `time` of day plus the length of a change
// of offset that skipped that time on a day from `firstDay` on, before `at`'s day: that day's occurrence at
// `time`. None otherwise.
std::optional<QDateTime> occurrenceNamedPastSkippedTime(const QTimeZone& zone, const QDate& firstDay, const QTime& time,
                                                        const QDateTime& at)
{
    const QDateTime wall = at.toTimeZone(zone);
    const qint64 later = time.secsTo(wall.time());
    if (later <= 0 || !zone.hasTransitions())
        return std::nullopt;
    QDateTime before = at;
    for (int i = 0; i < kMaxChangesBack; ++i) {
        const QTimeZone::OffsetData change = zone.previousTransition(before);
        if (!change.atUtc.isValid() || change.atUtc >= before)
            break;
        before = change.atUtc;
        const int offsetBefore = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        // The wall-clock times the change skips, as naked fields: [skippedFrom, skippedFrom + length).
        const QDateTime skippedFrom = change.atUtc.toUTC().addSecs(offsetBefore);
        if (skippedFrom.date() < firstDay.addDays(-1))
            break;
        const qint64 length = change.offsetFromUtc - offsetBefore;
        if (length != later)
            continue;
        QDateTime skipped(skippedFrom.date(), time, Qt::UTC);
        if (skipped < skippedFrom)
            skipped = skipped.addDays(1);
        if (skipped < skippedFrom.addSecs(length) && skipped.date() >= firstDay && skipped.date() < wall.date())
            return walltime::toUtc(wall.date(), time, zone);
    }
    return std::nullopt;
}

} // namespace

namespace ics {

void InstantSet::addShiftedPastSkippedTime(const std::vector<Occurrence>& found)
{
    if (zone.kind != Zone::Kind::system || !timeOfDay.isValid() || instants.isEmpty())
        return;
    // Only instants away from the series' time of day can be such names.
    QList<qint64> away;
    for (const qint64 at : std::as_const(instants)) {
        if (QDateTime::fromMSecsSinceEpoch(at, zone.system).time() != timeOfDay)
            away.append(at);
    }
    if (away.isEmpty())
        return;
    QSet<qint64> starts;
    for (const Occurrence& o : found)
        starts.insert(o.start.toMSecsSinceEpoch());
    for (const qint64 at : away) {
        if (starts.contains(at))
            continue;
        const std::optional<QDateTime> named = occurrenceNamedPastSkippedTime(
            zone.system, firstDay, timeOfDay, QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
        if (named && named->isValid())
            instants.insert(named->toMSecsSinceEpoch());
    }
}

std::optional<Timing> eventTiming(icalcomponent* c, Zones& zones)
{
    icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (!start)
        return std::nullopt;
    Timing t;
    t.anchorProperty = start;
    t.anchor = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(t.anchor) || !icaltime_is_valid_time(t.anchor) || !inYearRange(t.anchor))
        return std::nullopt;
    t.allDay = t.anchor.is_date;
    if (!t.allDay)
        t.zone = zones.of(start, t.anchor);

    if (icalproperty* end = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
        const icaltimetype e = icalproperty_get_dtend(end);
        if (t.allDay) {
            t.spanDays = dateOf(t.anchor).daysTo(dateOf(e));
        } else {
            const QDateTime s = toUtc(t.zone, t.anchor);
            const QDateTime f = toUtc(zones.of(end, e), e);
            // A start the zone's change skips shows later on the clock; an end that then no longer comes
            // after it stays as far from it as written.
            const qint64 moved = s.isValid() ? naive(t.anchor).secsTo(naive(fieldsIn(t.zone, s))) : 0;
            t.spanSeconds = s.isValid() && f.isValid() ? walltime::spanSeconds(s, f, moved) : 0;
        }
    } else if (icalproperty* duration = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        const qint64 span = spanOf(icalproperty_get_duration(duration), t.allDay);
        (t.allDay ? t.spanDays : t.spanSeconds) = span;
    } else {
        t.spanDays = 1;
    }
    t.spanDays = std::clamp<qint64>(t.spanDays, 1, kMaxSpanDays);
    t.spanSeconds = std::clamp<qint64>(t.spanSeconds, 0, kMaxSpanSeconds);
    return t;
}

std::optional<Timing> taskTiming(icalcomponent* c, Zones& zones)
{
    icalproperty* due = icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY);
    icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
    const bool recurs = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) != nullptr;
    Timing t;
    if (start && (recurs || (!due && duration))) {
        t.anchorProperty = start;
        t.anchor = icalproperty_get_dtstart(start);
    } else if (due) {
        t.anchorProperty = due;
        t.anchor = icalproperty_get_due(due);
    } else {
        return std::nullopt;
    }
    if (icaltime_is_null_time(t.anchor) || !icaltime_is_valid_time(t.anchor) || !inYearRange(t.anchor))
        return std::nullopt;
    t.allDay = t.anchor.is_date;
    if (!t.allDay)
        t.zone = zones.of(t.anchorProperty, t.anchor);
    t.spanDays = 0;
    if (t.anchorProperty == start) {
        if (due) {
            const icaltimetype d = icalproperty_get_due(due);
            const QDateTime s = t.allDay ? localMidnight(dateOf(t.anchor)) : toUtc(t.zone, t.anchor);
            const QDateTime f = d.is_date ? localMidnight(dateOf(d)) : toUtc(zones.of(due, d), d);
            t.spanSeconds = s.isValid() && f.isValid() ? s.secsTo(f) : 0;
        } else if (duration) {
            t.spanSeconds = qint64(icaldurationtype_as_int(icalproperty_get_duration(duration)));
        }
    }
    t.spanSeconds = std::clamp<qint64>(t.spanSeconds, -kMaxSpanSeconds, kMaxSpanSeconds);
    return t;
}

QDateTime occurrenceEnd(const Timing& t, const Occurrence& o)
{
    if (t.allDay)
        return localMidnight(o.date.addDays(t.spanDays));
    return o.start.addSecs(o.spanSeconds >= 0 ? o.spanSeconds : t.spanSeconds);
}

std::optional<std::pair<QDateTime, QDateTime>> singleEventSpan(icalcomponent* c, Zones& zones)
{
    for (const icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY})
        if (icalcomponent_get_first_property(c, kind))
            return std::nullopt;
    const std::optional<Timing> t = eventTiming(c, zones);
    if (!t)
        return std::nullopt;
    const Occurrence o{occurrenceStart(*t, t->anchor), t->allDay ? dateOf(t->anchor) : QDate()};
    const QDateTime end = occurrenceEnd(*t, o);
    if (!o.start.isValid() || !end.isValid())
        return std::nullopt;
    return std::pair(o.start, end);
}

QDateTime occurrenceStart(const Timing& t, const icaltimetype& fields)
{
    return t.allDay ? localMidnight(dateOf(fields)) : toUtc(t.zone, fields);
}

std::optional<std::vector<Occurrence>> Expander::occurrences(icalcomponent* c, const Timing& t, Zones& zones,
                                                             const QDateTime& from, const QDateTime& to)
{
    std::vector<Occurrence> found;
    const auto keep = [&](const QDateTime& start, const QDate& date) {
        if (start.isValid() && start >= from && start <= to)
            found.push_back({start, date});
    };

    const std::vector<icalproperty*> rules = properties(c, ICAL_RRULE_PROPERTY);
    const std::vector<icalproperty*> rdates = properties(c, ICAL_RDATE_PROPERTY);
    const std::vector<icalproperty*> exdates = properties(c, ICAL_EXDATE_PROPERTY);
    if (qint64(rdates.size() + exdates.size()) > m_limits.maxDatesPerComponent)
        return std::nullopt;

    const icaltimetype first = t.anchor;
    keep(occurrenceStart(t, first), t.allDay ? dateOf(first) : QDate());
    if (!rules.empty() && !expandRule(icalproperty_get_rrule(rules.front()), t, from, to, keep))
        return std::nullopt;
    for (icalproperty* p : rdates) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        const bool isPeriod = icaltime_is_null_time(value.time);
        const icaltimetype when = isPeriod ? value.period.start : value.time;
        if (icaltime_is_null_time(when) || !icaltime_is_valid_time(when))
            continue;
        if (t.allDay || when.is_date) {
            keep(localMidnight(dateOf(when)), dateOf(when));
            continue;
        }
        const QDateTime start = toUtc(zones.of(p, when), when);
        if (!isPeriod) {
            keep(start, QDate());
            continue;
        }
        // A period brings its own length: its end, or its duration.
        qint64 span = -1;
        if (!icaltime_is_null_time(value.period.end)) {
            const QDateTime end = toUtc(zones.of(p, value.period.end), value.period.end);
            if (end.isValid() && start.isValid())
                span = start.secsTo(end);
        } else {
            span = qint64(icaldurationtype_as_int(value.period.duration));
        }
        span = std::clamp<qint64>(span < 0 ? t.spanSeconds : span, 0, kMaxSpanSeconds);
        // `from` lies the component's span before the window; a longer period may start earlier.
        if (start.isValid() && start <= to && start >= from.addSecs(std::min<qint64>(0, t.spanSeconds - span)))
            found.push_back({start, QDate(), span});
    }

    InstantSet excluded(t);
    for (icalproperty* p : exdates) {
        const icaltimetype when = icalproperty_get_exdate(p);
        if (!icaltime_is_null_time(when))
            excluded.add(zones.ofOccurrence(p, when, t.zone), when);
    }
    excluded.addShiftedPastSkippedTime(found);
    std::erase_if(found, [&](const Occurrence& o) { return excluded.contains(o); });
    std::stable_sort(found.begin(), found.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Occurrence& a, const Occurrence& b) { return a.start == b.start; }),
                found.end());
    if (qint64(found.size()) > m_limits.maxOccurrencesPerComponent)
        return std::nullopt;
    return found;
}

bool Expander::expandRule(icalrecurrencetype rule, const Timing& t, const QDateTime& from, const QDateTime& to,
                          const Keep& keep)
{
    // Only the start of a rule that repeats more often than hourly, or that names what never comes, is kept.
    if (isSubHourly(rule) || namesWhatNeverComes(rule))
        return true;
    if (!isTameEventRule(rule))
        return false;
    icaltimetype start = t.anchor;
    start.zone = nullptr;
    // UNTIL in UTC is compared by libical with the start's own fields, so move it into that zone.
    if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until) && !t.allDay) {
        const QDateTime until = toUtc(Zone{Zone::Kind::utc, nullptr, {}}, rule.until);
        if (until.isValid())
            rule.until = fieldsIn(t.zone, until);
    }
    rule.until.zone = nullptr;
    // Fields a day beyond the window's ends, so zone offsets and floating times cannot push an
    // occurrence out by mistake.
    const Zone fieldsZone = t.allDay ? Zone{} : t.zone;
    icaltimetype last = fieldsIn(fieldsZone, to.addDays(1));
    last.is_date = start.is_date;
    if (last.is_date)
        last.hour = last.minute = last.second = 0;
    const icaltimetype jump = fieldsIn(fieldsZone, from.addDays(-1));

    const bool fine = rule.freq == ICAL_HOURLY_RECURRENCE || rule.freq == ICAL_DAILY_RECURRENCE;
    OwnLimits own;
    if (fine) {
        own = OwnLimits::takeFrom(rule);
        // libical scans for a match up to its last year, one hour or day at a time: a limit that never
        // matches would take seconds in one step. Ending the rule with the window bounds that scan.
        if (icaltime_is_null_time(rule.until) || icaltime_compare(rule.until, last) > 0)
            rule.until = last;
    }
    // Without COUNT the expansion can start near the window; with it, every occurrence has to be counted.
    const bool jumps = rule.count == 0 && own.count == 0;
    icaltimetype first = start;
    if (fine && jumps) {
        // libical's own jump misplaces hourly steps; a series begun on a later step of the same grid is
        // the same series from there on.
        const qint64 unit = rule.freq == ICAL_HOURLY_RECURRENCE ? 3600 : 86400;
        const qint64 interval = std::max<qint64>(1, rule.interval) * unit;
        const qint64 behind = naive(start).secsTo(naive(jump));
        if (behind > interval)
            first = withNaive(start, naive(start).addSecs(behind / interval * interval));
    }
    IteratorPtr iterator(icalrecur_iterator_new(rule, first));
    if (!iterator)
        return true; // a rule libical rejects adds nothing; the start stays
    if (!fine && jumps) {
        icaltimetype moved = jump;
        moved.is_date = start.is_date;
        if (icaltime_compare(moved, start) > 0)
            icalrecur_iterator_set_start(iterator.get(), moved);
    }

    // BYSETPOS picks among the occurrences of one hour (hourly rules) or one day (daily rules).
    std::vector<icaltimetype> group;
    qint64 counted = 0;
    bool countReached = false;
    const auto take = [&](const icaltimetype& next) {
        if (countReached)
            return;
        keep(occurrenceStart(t, next), t.allDay ? dateOf(next) : QDate());
        countReached = own.count > 0 && ++counted >= own.count;
    };
    const auto flush = [&] {
        const qsizetype size = qsizetype(group.size());
        QList<qsizetype> picked;
        for (int position : own.setPositions) {
            const qsizetype index = position > 0 ? position - 1 : size + position;
            if (index >= 0 && index < size && !picked.contains(index))
                picked.append(index);
        }
        std::sort(picked.begin(), picked.end());
        for (qsizetype index : picked)
            take(group[size_t(index)]);
        group.clear();
    };
    const auto sameGroup = [&](const icaltimetype& a, const icaltimetype& b) {
        return dateOf(a) == dateOf(b) && (rule.freq == ICAL_DAILY_RECURRENCE || a.hour == b.hour);
    };
    for (qint64 steps = 0; !countReached; ++steps) {
        if (steps >= m_limits.maxStepsPerComponent || !m_budget.takeStep())
            return false;
        icaltimetype next = icalrecur_iterator_next(iterator.get());
        next.is_date = start.is_date;
        const bool done = icaltime_is_null_time(next) || icaltime_compare(next, last) > 0;
        if (!own.setPositions.isEmpty() && !group.empty() && (done || !sameGroup(group.front(), next)))
            flush();
        if (done)
            break;
        if (!own.admits(dateOf(next)))
            continue;
        if (own.setPositions.isEmpty())
            take(next);
        else
            group.push_back(next);
    }
    return true;
}

std::vector<Series> seriesOf(const std::vector<icalcomponent*>& components)
{
    std::vector<Series> all;
    QHash<QString, size_t> byUid;
    for (icalcomponent* c : components) {
        const std::optional<QString> uid = uidOf(c);
        const bool isOverride = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        Series* series = nullptr;
        if (uid) {
            auto found = byUid.constFind(*uid);
            if (found != byUid.constEnd()) {
                series = &all[*found];
            } else {
                byUid.insert(*uid, all.size());
                all.push_back({nullptr, {}, uid});
                series = &all.back();
            }
        } else {
            all.push_back({nullptr, {}, uid});
            series = &all.back();
        }
        if (isOverride || series->master)
            series->overrides.push_back(c);
        else
            series->master = c;
    }
    return all;
}

} // namespace ics
