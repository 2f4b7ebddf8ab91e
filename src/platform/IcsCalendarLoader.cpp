#include "IcsCalendarLoader.h"

#include "platform/MeetingLinks.h"

#include <QColor>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Times outside these years cannot touch a fetch window and would make libical expand time-zone rules
// for centuries.
constexpr int kFirstYear = 1800;
constexpr int kLastYear = 2200;
constexpr qint64 kMaxSpanSeconds = 3660LL * 86400;
constexpr qint64 kMaxSpanDays = 3660;
// Wall-clock guard for all the work on one file (parsing, expansion, mapping): one libical step over a rare
// rule can take a good fraction of a second, so steps alone cannot bound the time.
constexpr qint64 kMaxFileMillis = 3000;

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree
{
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using IteratorPtr = std::unique_ptr<icalrecur_iterator, IteratorFree>;

QByteArrayView trimmedLine(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

// The component a BEGIN: or END: line names, upper-cased; empty for any other line.
QByteArray componentName(QByteArrayView line, QByteArrayView keyword)
{
    if (line.size() <= keyword.size() || qstrnicmp(line.data(), keyword.data(), keyword.size()) != 0)
        return {};
    return line.sliced(keyword.size()).toByteArray().trimmed().toUpper();
}

// The text as a lenient reader sees it: blank lines, which iCalendar never has, are dropped (writers put them
// inside folded values, cutting the value and what follows); a component still open at the end of a file cut
// short is dropped and the calendar around it closed, so every component that is whole is kept.
QByteArray lenientText(const QByteArray& ics)
{
    struct Open
    {
        QByteArray name;
        qsizetype at;
    };
    std::vector<Open> open;
    QByteArray out;
    out.reserve(ics.size() + 32);
    for (qsizetype pos = 0; pos < ics.size();) {
        const qsizetype newline = ics.indexOf('\n', pos);
        const qsizetype stop = newline < 0 ? ics.size() : newline;
        const QByteArrayView line = trimmedLine(QByteArrayView(ics).sliced(pos, stop - pos));
        pos = stop + 1;
        if (line.trimmed().isEmpty())
            continue;
        if (QByteArray begin = componentName(line, "BEGIN:"); !begin.isEmpty()) {
            open.push_back({std::move(begin), out.size()});
        } else if (const QByteArray end = componentName(line, "END:"); !end.isEmpty()) {
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.name == end; });
            if (match != open.rend())
                open.erase(std::prev(match.base()), open.end());
        }
        out.append(line.data(), line.size());
        out.append("\r\n");
    }
    if (!open.empty()) {
        if (open.size() > 1)
            out.truncate(open[1].at);
        out.append("END:" + open.front().name + "\r\n");
    }
    return out;
}

ComponentPtr parse(const QByteArray& ics)
{
    icalerror_set_errors_are_fatal(0);
    if (ics.isEmpty())
        return nullptr;
    const QByteArray text = lenientText(ics);
    return ComponentPtr(icalparser_parse_string(text.constData()));
}

// Components of `kind` directly inside `parent`, collected first: libical's own iteration is not re-entrant.
std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> found;
    for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c;
         c = icalcomponent_get_next_component(parent, kind))
        found.push_back(c);
    return found;
}

std::vector<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind)
{
    std::vector<icalproperty*> found;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        found.push_back(p);
    return found;
}

// The calendars in a file: a VCALENDAR, several of them, or a bare event or task.
std::vector<icalcomponent*> calendarsOf(icalcomponent* root)
{
    switch (icalcomponent_isa(root)) {
    case ICAL_VCALENDAR_COMPONENT:
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VTODO_COMPONENT:
        return {root};
    case ICAL_XROOT_COMPONENT:
        return children(root, ICAL_VCALENDAR_COMPONENT);
    default:
        return {};
    }
}

std::vector<icalcomponent*> componentsOf(icalcomponent* calendar, icalcomponent_kind kind)
{
    if (icalcomponent_isa(calendar) == kind)
        return {calendar};
    return children(calendar, kind);
}

// Backslash escapes of a TEXT value, for values libical hands over raw (X- properties).
QString unescapeText(const QString& raw)
{
    if (!raw.contains(u'\\'))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar n = raw.at(++i);
        out.append(n == u'n' || n == u'N' ? QChar(u'\n') : n);
    }
    return out;
}

// The text of a property, unescaped; absent when the property or its value is missing.
std::optional<QString> valueText(icalproperty* property)
{
    if (!property)
        return std::nullopt;
    icalvalue* value = icalproperty_get_value(property);
    if (!value)
        return std::nullopt;
    const char* text = nullptr;
    switch (icalvalue_isa(value)) {
    case ICAL_TEXT_VALUE:
        text = icalvalue_get_text(value);
        break;
    case ICAL_X_VALUE:
        text = icalvalue_get_x(value);
        return text ? std::optional(unescapeText(QString::fromUtf8(text))) : std::nullopt;
    case ICAL_URI_VALUE:
        text = icalvalue_get_uri(value);
        break;
    default:
        text = icalvalue_as_ical_string(value);
        break;
    }
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

std::optional<QString> textOf(icalcomponent* component, icalproperty_kind kind)
{
    return valueText(icalcomponent_get_first_property(component, kind));
}

std::optional<QString> xTextOf(icalcomponent* component, const char* name)
{
    for (icalproperty* p : properties(component, ICAL_X_PROPERTY)) {
        const char* xName = icalproperty_get_x_name(p);
        if (xName && qstricmp(xName, name) == 0)
            return valueText(p);
    }
    return std::nullopt;
}

// "#RRGGBB" or a CSS colour name, as upper-case "#RRGGBB".
std::optional<QString> colorHex(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed();
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (hex.match(value).hasMatch())
        return value.toUpper();
    static const QStringList names = QColor::colorNames();
    if (names.contains(value.toLower()))
        return QColor::fromString(value.toLower()).name(QColor::HexRgb).toUpper();
    return std::nullopt;
}

struct CalendarInfo
{
    QString title;
    QString colorHex;
};

CalendarInfo calendarInfo(icalcomponent* calendar, const QString& sourcePath)
{
    CalendarInfo info;
    std::optional<QString> title = xTextOf(calendar, "X-WR-CALNAME");
    if (!title || title->isEmpty())
        title = textOf(calendar, ICAL_NAME_PROPERTY);
    if (!title || title->isEmpty()) {
        QString name = QFileInfo(sourcePath).fileName();
        if (name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive))
            name.chop(4);
        title = name;
    }
    info.title = *title;
    info.colorHex = colorHex(textOf(calendar, ICAL_COLOR_PROPERTY)).value_or(IcsCalendarLoader::defaultColorHex());
    return info;
}

int byCount(const short* values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

#define NOOK_BY(rule, field, size) byCount((rule).field, size)

// Rules libical expands in bounded steps. Sub-hourly rules are not kept. Limits of hourly and daily rules
// that may never match are bounded by the window (see Expander::expandRule).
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
        QList<int> taken;
        for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
            taken.append(values[i]);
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

// Time-zone rules as calendars write them (a yearly change on a weekday or a day of one month). libical
// expands these itself, with no limit, so anything else is dropped before it sees them.
bool isTameZoneRule(const icalrecurrencetype& r)
{
    return r.freq == ICAL_YEARLY_RECURRENCE && !r.rscale && !NOOK_BY(r, by_second, ICAL_BY_SECOND_SIZE) &&
           !NOOK_BY(r, by_minute, ICAL_BY_MINUTE_SIZE) && !NOOK_BY(r, by_hour, ICAL_BY_HOUR_SIZE) &&
           !NOOK_BY(r, by_year_day, ICAL_BY_YEARDAY_SIZE) && !NOOK_BY(r, by_week_no, ICAL_BY_WEEKNO_SIZE) &&
           !NOOK_BY(r, by_set_pos, ICAL_BY_SETPOS_SIZE) && NOOK_BY(r, by_month, ICAL_BY_MONTH_SIZE) <= 1 &&
           NOOK_BY(r, by_day, ICAL_BY_DAY_SIZE) <= 1 && NOOK_BY(r, by_month_day, ICAL_BY_MONTHDAY_SIZE) <= 7;
}

#undef NOOK_BY

// Drops time-zone definitions and rules that libical could not expand in bounded time; their times then
// count as the zone's name says, or as floating local time.
void sanitizeZones(icalcomponent* calendar, const IcsLimits& limits)
{
    for (icalcomponent* zone : componentsOf(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        const std::vector<icalcomponent*> rules = children(zone, ICAL_ANY_COMPONENT);
        qint64 dates = 0;
        for (icalcomponent* rule : rules) {
            for (icalproperty* p : properties(rule, ICAL_RRULE_PROPERTY)) {
                if (!isTameZoneRule(icalproperty_get_rrule(p))) {
                    icalcomponent_remove_property(rule, p);
                    icalproperty_free(p);
                }
            }
            dates += qint64(properties(rule, ICAL_RDATE_PROPERTY).size());
        }
        if (qint64(rules.size()) > limits.maxZoneRules || dates > limits.maxDatesPerComponent) {
            icalcomponent_remove_component(calendar, zone);
            icalcomponent_free(zone);
        }
    }
}

// Where a time's fields are read: UTC, a zone of the file, a system zone by name, or floating local time.
struct Zone
{
    enum class Kind
    {
        floating,
        utc,
        ical,
        system
    };
    Kind kind = Kind::floating;
    icaltimezone* ical = nullptr;
    QTimeZone system;
};

// Resolves TZIDs of one calendar, once each.
class Zones
{
public:
    explicit Zones(icalcomponent* calendar) : m_calendar(calendar) {}

    Zone of(icalproperty* property, const icaltimetype& time)
    {
        if (icaltime_is_utc(time))
            return {Zone::Kind::utc, nullptr, {}};
        icalparameter* param = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        if (!tzid || !*tzid)
            return {};
        const QString key = QString::fromUtf8(tzid);
        auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return *found;
        return *m_cache.insert(key, resolve(tzid, key));
    }

private:
    // A zone the system knows by that name comes from the system's database: files embed definitions of
    // the same zones, and expanding those with libical costs more than the rest of the file. A name only
    // the file defines uses the file's definition.
    Zone resolve(const char* tzid, const QString& key)
    {
        // Older Evolution files prefix the zone's name.
        QString name = key;
        for (QLatin1StringView prefix : {QLatin1StringView("/freeassociation.sourceforge.net/Tzfile/"),
                                         QLatin1StringView("/freeassociation.sourceforge.net/")}) {
            if (name.startsWith(prefix)) {
                name = name.mid(prefix.size());
                break;
            }
        }
        QByteArray id = name.toUtf8();
        if (!QTimeZone::isTimeZoneIdAvailable(id))
            id = QTimeZone::windowsIdToDefaultIanaId(id);
        if (!id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id))
            return {Zone::Kind::system, nullptr, QTimeZone(id)};
        if (icalcomponent_isa(m_calendar) == ICAL_VCALENDAR_COMPONENT) {
            if (icaltimezone* zone = icalcomponent_get_timezone(m_calendar, tzid))
                return {Zone::Kind::ical, zone, {}};
        }
        return {};
    }

    icalcomponent* m_calendar;
    QHash<QString, Zone> m_cache;
};

bool inYearRange(const icaltimetype& t)
{
    return t.year >= kFirstYear && t.year <= kLastYear;
}

QDate dateOf(const icaltimetype& t)
{
    return QDate(t.year, t.month, t.day);
}

// The instant of `t`'s fields in `zone`; invalid when the fields make no time or lie outside the years kept.
QDateTime toUtc(const Zone& zone, const icaltimetype& t)
{
    if (!inYearRange(t))
        return {};
    const QDate date = dateOf(t);
    const QTime time = t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, std::clamp(t.second, 0, 59));
    if (!date.isValid() || !time.isValid())
        return {};
    switch (zone.kind) {
    case Zone::Kind::utc:
        return QDateTime(date, time, Qt::UTC);
    case Zone::Kind::system:
        return QDateTime(date, time, zone.system).toUTC();
    case Zone::Kind::ical: {
        icaltimetype naked = t;
        naked.is_date = 0;
        naked.zone = nullptr;
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(naked, zone.ical)), Qt::UTC);
    }
    case Zone::Kind::floating:
        break;
    }
    return QDateTime(date, time, Qt::LocalTime).toUTC();
}

// The fields `utc` shows in `zone`, as a naked date-time.
icaltimetype fieldsIn(const Zone& zone, const QDateTime& utc)
{
    QDateTime local;
    switch (zone.kind) {
    case Zone::Kind::utc:
        local = utc.toUTC();
        break;
    case Zone::Kind::system:
        local = utc.toTimeZone(zone.system);
        break;
    case Zone::Kind::ical: {
        icaltimetype t =
            icaltime_from_timet_with_zone(time_t(utc.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
        icaltimezone_convert_time(&t, icaltimezone_get_utc_timezone(), zone.ical);
        t.zone = nullptr;
        return t;
    }
    case Zone::Kind::floating:
        local = utc.toLocalTime();
        break;
    }
    icaltimetype t = icaltime_null_time();
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    return t;
}

QDateTime localMidnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toUTC();
}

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

qint64 spanOf(const icaldurationtype& d, bool allDay)
{
    if (allDay)
        return (d.is_neg ? -1 : 1) * (qint64(d.weeks) * 7 + d.days);
    return qint64(icaldurationtype_as_int(d));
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
            t.spanSeconds = s.isValid() && f.isValid() ? s.secsTo(f) : 0;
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

// A task's anchor is its due time; when it recurs from a DTSTART, the anchor is that start and the span
// runs to the due time.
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

QDateTime occurrenceStart(const Timing& t, const icaltimetype& fields)
{
    return t.allDay ? localMidnight(dateOf(fields)) : toUtc(t.zone, fields);
}

// Instants and dates a component's EXDATEs, or its overrides' RECURRENCE-IDs, name.
struct InstantSet
{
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
               (!o.date.isValid() && !dates.isEmpty() && dates.contains(o.start.toLocalTime().date()));
    }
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

class Expander
{
public:
    Expander(const IcsLimits& limits, Budget& budget) : m_limits(limits), m_budget(budget) {}

    // Occurrences of `c` that overlap [from + the component's span, to], sorted, without duplicates.
    // Nothing when the component goes over a cap.
    std::optional<std::vector<Occurrence>> occurrences(icalcomponent* c, const Timing& t, Zones& zones,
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

        InstantSet excluded;
        for (icalproperty* p : exdates) {
            const icaltimetype when = icalproperty_get_exdate(p);
            if (!icaltime_is_null_time(when))
                excluded.add(zones.of(p, when), when);
        }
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

private:
    template <typename Keep>
    bool expandRule(icalrecurrencetype rule, const Timing& t, const QDateTime& from, const QDateTime& to, Keep&& keep)
    {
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

    const IcsLimits& m_limits;
    Budget& m_budget;
};

bool isCancelled(icalcomponent* c)
{
    icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
    return status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
}

bool isCompleted(icalcomponent* c)
{
    icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
    return (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
           icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY) != nullptr;
}

std::optional<QString> uidOf(icalcomponent* c)
{
    std::optional<QString> uid = textOf(c, ICAL_UID_PROPERTY);
    if (uid && uid->isEmpty())
        return std::nullopt;
    return uid;
}

// UID + "@" + the occurrence's start in UTC; without a UID, a hash of the file, the title and the start.
QString identity(icalcomponent* c, const std::optional<QString>& uid, const QString& sourcePath, const QDateTime& start)
{
    const QString when = start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (uid)
        return *uid + u'@' + when;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(sourcePath.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(textOf(c, ICAL_SUMMARY_PROPERTY).value_or(QString()).toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(when.toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(24)) + u'@' + when;
}

// The master and its RECURRENCE-ID overrides, grouped by UID in file order; components without a UID
// stand alone.
struct Series
{
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> overrides;
    std::optional<QString> uid;
};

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

// Calls `walk.emit(component, uid, timing, occurrence, calendar)` for each occurrence of the walk's kind in
// `calendar` that starts within `rangeOf(timing)` and is not cancelled, overrides replacing the occurrences
// they name. Ends early once the file's budget is spent.
template <typename W>
void walkSeries(icalcomponent* calendar, W& walk, Zones& zones, const CalendarInfo& info, Expander& expander,
                const Budget& budget)
{
    if (walk.kind == ICAL_NO_COMPONENT)
        return;
    for (const Series& series : seriesOf(componentsOf(calendar, walk.kind))) {
        if (budget.spent())
            return;
        InstantSet replaced;
        for (icalcomponent* o : series.overrides) {
            icalproperty* rid = icalcomponent_get_first_property(o, ICAL_RECURRENCEID_PROPERTY);
            if (rid)
                replaced.add(zones.of(rid, icalproperty_get_recurrenceid(rid)), icalproperty_get_recurrenceid(rid));
        }
        if (series.master && !isCancelled(series.master)) {
            if (const std::optional<Timing> timing = walk.timingOf(series.master, zones)) {
                const auto [from, to] = walk.rangeOf(*timing);
                const auto found = expander.occurrences(series.master, *timing, zones, from, to);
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

// One pass over every calendar of a file, events and tasks alike.
template <typename... Walks>
void forEachOccurrence(icalcomponent* root, const IcsLimits& limits, Budget& budget, const QString& sourcePath,
                       Walks&... walks)
{
    Expander expander(limits, budget);
    for (icalcomponent* calendar : calendarsOf(root)) {
        sanitizeZones(calendar, limits);
        Zones zones(calendar);
        const CalendarInfo info = calendarInfo(calendar, sourcePath);
        (walkSeries(calendar, walks, zones, info, expander, budget), ...);
    }
}

// The texts of one component, read once however many occurrences it has.
struct EventTexts
{
    QString title;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QUrl> meetingURL;
};

EventTexts eventTexts(icalcomponent* c)
{
    EventTexts texts;
    texts.title = textOf(c, ICAL_SUMMARY_PROPERTY).value_or(QString());
    if (texts.title.isEmpty())
        texts.title = IcsCalendarLoader::untitledEvent();
    texts.location = textOf(c, ICAL_LOCATION_PROPERTY);
    texts.notes = textOf(c, ICAL_DESCRIPTION_PROPERTY);
    std::optional<QUrl> direct;
    if (const std::optional<QString> url = textOf(c, ICAL_URL_PROPERTY)) {
        const QUrl parsed(url->trimmed(), QUrl::StrictMode);
        if (parsed.isValid())
            direct = parsed;
    }
    texts.meetingURL = MeetingLinks::extractMeetingURL(texts.notes, texts.location, direct);
    return texts;
}

} // namespace

IcsCalendarLoader::IcsCalendarLoader(IcsWindow window, IcsLimits limits)
    : m_window(std::move(window)), m_limits(limits), m_stepsLeft(limits.maxStepsPerFetch)
{
    m_window.start = m_window.start.toUTC();
    m_window.end = m_window.end.toUTC();
}

QString IcsCalendarLoader::untitledEvent()
{
    return QStringLiteral("Untitled Event");
}

QString IcsCalendarLoader::untitledTask()
{
    return QStringLiteral("Untitled Task");
}

QString IcsCalendarLoader::defaultColorHex()
{
    return QStringLiteral("#4ECDC4");
}

QList<CalendarEventItem> IcsCalendarLoader::events(const QByteArray& ics, const QString& sourcePath)
{
    return load(ics, sourcePath).events;
}

QList<ReminderTaskItem> IcsCalendarLoader::reminders(const QByteArray& ics, const QString& sourcePath)
{
    return load(ics, sourcePath).reminders;
}

IcsFileItems IcsCalendarLoader::load(const QByteArray& ics, const QString& sourcePath)
{
    IcsFileItems items;
    const bool hasEvents = ics.contains("VEVENT") || ics.contains("vevent");
    const bool hasTasks = ics.contains("VTODO") || ics.contains("vtodo");
    if (!hasEvents && !hasTasks)
        return items;
    Budget budget(m_stepsLeft, m_cancel);
    const ComponentPtr root = parse(ics);
    if (!root)
        return items;

    QHash<icalcomponent*, EventTexts> texts;
    auto events = Walk{
        hasEvents ? ICAL_VEVENT_COMPONENT : ICAL_NO_COMPONENT,
        [](icalcomponent* c, Zones& zones) { return eventTiming(c, zones); },
        // Occurrences that started up to their own length before the window still overlap it.
        [&](const Timing& t) {
            const QDateTime from =
                t.allDay ? m_window.start.addDays(-(t.spanDays + 1)) : m_window.start.addSecs(-t.spanSeconds);
            return std::pair(from, m_window.end);
        },
        [&](icalcomponent* c, const std::optional<QString>& uid, const Timing& t, const Occurrence& o,
            const CalendarInfo& info) {
            if (budget.spent())
                return;
            const qint64 span = o.spanSeconds >= 0 ? o.spanSeconds : t.spanSeconds;
            const QDateTime end = t.allDay ? localMidnight(o.date.addDays(t.spanDays)) : o.start.addSecs(span);
            const bool overlaps = end > m_window.start || (end == o.start && o.start >= m_window.start);
            if (!overlaps || !end.isValid())
                return;
            auto found = texts.find(c);
            if (found == texts.end())
                found = texts.insert(c, eventTexts(c));
            CalendarEventItem item;
            item.id = identity(c, uid, sourcePath, o.start);
            item.title = found->title;
            item.startDate = o.start;
            item.endDate = end;
            item.isAllDay = t.allDay;
            item.calendarTitle = info.title;
            item.calendarColorHex = info.colorHex;
            item.location = found->location;
            item.notes = found->notes;
            item.meetingURL = found->meetingURL;
            items.events.append(std::move(item));
        },
    };
    auto tasks = Walk{
        hasTasks ? ICAL_VTODO_COMPONENT : ICAL_NO_COMPONENT,
        [](icalcomponent* c, Zones& zones) { return taskTiming(c, zones); },
        // The anchor lies its span before the due time.
        [&](const Timing& t) {
            return std::pair(m_window.start.addSecs(-t.spanSeconds), m_window.end.addSecs(-t.spanSeconds));
        },
        [&](icalcomponent* c, const std::optional<QString>& uid, const Timing& t, const Occurrence& o,
            const CalendarInfo& info) {
            if (budget.spent() || isCompleted(c))
                return;
            const QDateTime due = o.start.addSecs(t.spanSeconds);
            if (!due.isValid() || due < m_window.start || due > m_window.end)
                return;
            ReminderTaskItem item;
            item.id = identity(c, uid, sourcePath, due);
            item.title = textOf(c, ICAL_SUMMARY_PROPERTY).value_or(QString());
            if (item.title.isEmpty())
                item.title = untitledTask();
            item.dueDate = due;
            if (icalproperty* priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
                item.priority = icalproperty_get_priority(priority);
            item.isCompleted = false;
            item.listTitle = info.title;
            items.reminders.append(std::move(item));
        },
    };
    forEachOccurrence(root.get(), m_limits, budget, sourcePath, events, tasks);
    return items;
}
