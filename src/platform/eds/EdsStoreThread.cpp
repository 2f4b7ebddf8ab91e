#include "EdsStoreThread.h"

#include "platform/calendar/IcsCalendarLoader.h"
#include "platform/Logging.h"
#include "platform/MeetingLinks.h"
#include "platform/WallTime.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

// Built with QT_NO_KEYWORDS: GLib's headers use `signals` as a name.
#include <libecal/libecal.h>

namespace {

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Owned GLib text, freed when it goes.
QString takeText(gchar* value)
{
    QString out = text(value);
    g_free(value);
    return out;
}

void logError(const char* what, GError* error)
{
    if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        qCWarning(lcPlatform) << "Calendar store:" << what << text(error->message);
    g_clear_error(&error);
}

ICalTimezone* localZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    ICalTimezone* zone = id.isEmpty() ? nullptr : i_cal_timezone_get_builtin_timezone(id.constData());
    return zone ? zone : i_cal_timezone_get_utc_timezone();
}

// Offsets of a zone of the store (or of local time, with none), as wall-clock times are read.
std::function<int(qint64)> offsetsOf(ICalTimezone* zone)
{
    if (!zone)
        return walltime::localOffsetAt;
    return [zone](qint64 secs) {
        ICalTime* at = i_cal_time_new_from_timet_with_zone(time_t(secs), 0, i_cal_timezone_get_utc_timezone());
        const int offset = i_cal_timezone_get_utc_offset_of_utc_time(zone, at, nullptr);
        g_object_unref(at);
        return offset;
    };
}

// Where `t`'s fields are read: UTC, its own zone, else `zone` (none: local time).
ICalTimezone* zoneOf(ICalTime* t, ICalTimezone* zone)
{
    if (i_cal_time_is_utc(t))
        return i_cal_timezone_get_utc_timezone();
    ICalTimezone* own = i_cal_time_get_timezone(t);
    return own ? own : zone;
}

bool isUsable(ICalTime* t)
{
    return t && !i_cal_time_is_null_time(t) && i_cal_time_is_valid_time(t);
}

QDate dateOf(ICalTime* t)
{
    return QDate(i_cal_time_get_year(t), i_cal_time_get_month(t), i_cal_time_get_day(t));
}

QTime timeOf(ICalTime* t)
{
    return QTime(i_cal_time_get_hour(t), i_cal_time_get_minute(t), std::clamp(i_cal_time_get_second(t), 0, 59));
}

// The instant of `t`: a date is its local midnight, a time is read in `zoneOf(t, zone)` as the file reader
// reads wall-clock times.
QDateTime instantOf(ICalTime* t, ICalTimezone* zone)
{
    if (!isUsable(t))
        return {};
    if (i_cal_time_is_date(t))
        return walltime::localMidnight(dateOf(t));
    return walltime::toUtc(dateOf(t), timeOf(t), offsetsOf(zoneOf(t, zone)));
}

QByteArray tzidOf(ICalProperty* p)
{
    ICalParameter* param = i_cal_property_get_first_parameter(p, I_CAL_TZID_PARAMETER);
    if (!param)
        return {};
    QByteArray tzid(i_cal_parameter_get_tzid(param));
    g_object_unref(param);
    return tzid;
}

// The zone a TZID names in the store: a definition of its own or a built-in one; null when none.
ICalTimezone* zoneNamed(ECalClient* client, const char* tzid, GCancellable* cancellable)
{
    ICalTimezone* zone = nullptr;
    if (!e_cal_client_get_timezone_sync(client, tzid, &zone, cancellable, nullptr))
        zone = i_cal_timezone_get_builtin_timezone(tzid);
    return zone;
}

// How long each occurrence of a timed event lasts, reckoned from the event as written, as the file reader
// reckons it: from its DTSTART (whose fields the store reads in `startZone`) to its DTEND, or its DURATION.
// The store's own ends keep a length on the clock and read a start that a change skips after the change.
// A floating time is read in `floatingZone`.
qint64 lengthOf(ICalComponent* c, ICalTimezone* startZone, ICalTimezone* floatingZone, ECalClient* client,
                GCancellable* cancellable)
{
    ICalProperty* startProperty = i_cal_component_get_first_property(c, I_CAL_DTSTART_PROPERTY);
    ICalProperty* endProperty = i_cal_component_get_first_property(c, I_CAL_DTEND_PROPERTY);
    qint64 length = 0;
    if (startProperty && endProperty) {
        ICalTime* start = i_cal_property_get_dtstart(startProperty);
        ICalTime* end = i_cal_property_get_dtend(endProperty);
        const QByteArray endTzid = tzidOf(endProperty);
        ICalTimezone* endZone = endTzid.isEmpty() ? floatingZone
                                : endTzid == tzidOf(startProperty)
                                    ? startZone
                                    : zoneNamed(client, endTzid.constData(), cancellable);
        if (isUsable(start) && !i_cal_time_is_date(start)) {
            const auto offsets = offsetsOf(zoneOf(start, startZone));
            const QDateTime from = walltime::toUtc(dateOf(start), timeOf(start), offsets);
            const QDateTime to = instantOf(end, endZone);
            if (from.isValid() && to.isValid())
                length =
                    walltime::spanSeconds(from, to, walltime::skipped(dateOf(start), timeOf(start), from, offsets));
        }
        g_clear_object(&start);
        g_clear_object(&end);
    } else if (ICalProperty* duration = i_cal_component_get_first_property(c, I_CAL_DURATION_PROPERTY)) {
        ICalDuration* value = i_cal_property_get_duration(duration);
        length = value ? std::max(0, i_cal_duration_as_int(value)) : 0;
        g_clear_object(&value);
        g_object_unref(duration);
    }
    g_clear_object(&startProperty);
    g_clear_object(&endProperty);
    return length;
}

// Where an all-day event that starts on `start` ends, as the file reader reckons it: at the local midnight of
// the date its DTEND (or DURATION) names, or of the next day when that is none later.
QDateTime allDayEndOf(ICalComponent* c, const QDate& start)
{
    ICalTime* end = i_cal_component_get_dtend(c);
    const QDate last = isUsable(end) ? dateOf(end) : QDate();
    g_clear_object(&end);
    return walltime::localMidnight(last.isValid() && last > start ? last : start.addDays(1));
}

// Whether every occurrence a rule makes starts at the time of day its series starts at: a rule of days or
// longer that names no hours, minutes or seconds.
bool keepsTheStartTime(ICalRecurrence* rule)
{
    switch (i_cal_recurrence_get_freq(rule)) {
    case I_CAL_DAILY_RECURRENCE:
    case I_CAL_WEEKLY_RECURRENCE:
    case I_CAL_MONTHLY_RECURRENCE:
    case I_CAL_YEARLY_RECURRENCE:
        break;
    default:
        return false;
    }
    return i_cal_recurrence_get_by_hour(rule, 0) == I_CAL_RECURRENCE_ARRAY_MAX &&
           i_cal_recurrence_get_by_minute(rule, 0) == I_CAL_RECURRENCE_ARRAY_MAX &&
           i_cal_recurrence_get_by_second(rule, 0) == I_CAL_RECURRENCE_ARRAY_MAX;
}

// The wall-clock time a series is written to start at, when every occurrence of its rules starts at it;
// none for a series of dates or one whose rules pick times of their own.
std::optional<QTime> ruleStartTime(ICalComponent* series)
{
    ICalTime* start = i_cal_component_get_dtstart(series);
    std::optional<QTime> time;
    if (isUsable(start) && !i_cal_time_is_date(start))
        time = timeOf(start);
    g_clear_object(&start);
    for (ICalProperty* p = i_cal_component_get_first_property(series, I_CAL_RRULE_PROPERTY); p;
         p = i_cal_component_get_next_property(series, I_CAL_RRULE_PROPERTY)) {
        ICalRecurrence* rule = i_cal_property_get_rrule(p);
        if (!rule || !keepsTheStartTime(rule))
            time.reset();
        g_clear_object(&rule);
        g_object_unref(p);
    }
    return time;
}

// An occurrence of a rule at the wall-clock time its series is written to start at, on the occurrence's day,
// read as instantOf() reads it. The store's own expansion hands back the occurrences after a change that
// skipped that time at the time the clock showed then (later by the change); one moved past midnight is the
// day before's.
QDateTime ruleOccurrenceAt(ICalTime* t, const QTime& written, ICalTimezone* zone)
{
    if (!isUsable(t) || i_cal_time_is_date(t))
        return {};
    const QDate day = timeOf(t) < written ? dateOf(t).addDays(-1) : dateOf(t);
    return walltime::toUtc(day, written, offsetsOf(zoneOf(t, zone)));
}

// The same identity the file reader gives: UID + "@" + the occurrence's start in UTC.
QString identity(const QString& uid, const QDateTime& at)
{
    if (uid.isEmpty())
        return QUuid::createUuid().toString(QUuid::WithoutBraces);
    return uid + u'@' + at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString isoTime(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<QString> propertyText(ICalComponent* c, const char* (*get)(ICalComponent*))
{
    const char* value = get(c);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

std::optional<QUrl> directUrl(ICalComponent* c)
{
    ICalProperty* p = i_cal_component_get_first_property(c, I_CAL_URL_PROPERTY);
    if (!p)
        return std::nullopt;
    const QUrl url(text(i_cal_property_get_url(p)).trimmed(), QUrl::StrictMode);
    g_object_unref(p);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Taken when it overlaps the window; a zero-length one when it lies inside it.
bool inWindow(const CalendarEventItem& item, const QDateTime& start, const QDateTime& end)
{
    const bool overlaps = item.endDate > start || (item.endDate == item.startDate && item.startDate >= start);
    return overlaps && item.startDate <= end;
}

struct CalendarInfo
{
    QString title;
    QString colorHex;
};

CalendarInfo infoOf(ESource* source, const char* extension)
{
    CalendarInfo info;
    info.title = takeText(e_source_dup_display_name(source));
    const QString color =
        takeText(e_source_selectable_dup_color(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension))));
    const QColor parsed = QColor::fromString(color.trimmed());
    info.colorHex = parsed.isValid() ? parsed.name(QColor::HexRgb).toUpper() : IcsCalendarLoader::defaultColorHex();
    return info;
}

struct Collector
{
    QDateTime windowStart;
    QDateTime windowEnd;
    EdsFetchLimits limits;
    CalendarInfo info;
    ECalClient* client = nullptr;
    GCancellable* cancellable = nullptr;
    // Where floating times are read.
    ICalTimezone* zone = nullptr;
    qint64& total;
    bool stopped = false;
    QHash<QString, qint64> perUid;
    QList<CalendarEventItem> items;
    // An occurrence the stored series holds as a component of its own (moved, or changed in length).
    struct Detached
    {
        std::shared_ptr<ICalComponent> event;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
    };
    // What a RECURRENCE-ID names: the date of an all-day occurrence, else an instant.
    struct Recurrence
    {
        QDate day;
        QDateTime at;
    };
    // A series as written, which the occurrences the store makes are reckoned from (they carry its own
    // reckoning).
    struct Series
    {
        // How long each occurrence lasts.
        qint64 length = 0;
        // The wall-clock time each occurrence of its rules starts at (see ruleStartTime).
        std::optional<QTime> start;
        // Where the fields of its start are read.
        ICalTimezone* zone = nullptr;
        // By the instant its RECURRENCE-ID names, in ms since the epoch; all-day ones by its date.
        QHash<qint64, Detached> detached;
        QHash<QDate, Detached> detachedDays;
    };
    // By UID.
    QHash<QString, Series> series;
    // Detached occurrences listed so far.
    QSet<const ICalComponent*> listedDetached;
    // By TZID, looked up once.
    QHash<QByteArray, ICalTimezone*> zones;

    // Where the fields of a date-time property are read: the zone its TZID names, else floating time's.
    ICalTimezone* propertyZone(ICalProperty* p)
    {
        const QByteArray tzid = tzidOf(p);
        if (tzid.isEmpty())
            return zone;
        auto found = zones.constFind(tzid);
        if (found == zones.constEnd())
            found = zones.insert(tzid, zoneNamed(client, tzid.constData(), cancellable));
        return *found;
    }

    // Where the fields of `c`'s start are read.
    ICalTimezone* startZoneOf(ICalComponent* c)
    {
        ICalProperty* p = i_cal_component_get_first_property(c, I_CAL_DTSTART_PROPERTY);
        if (!p)
            return zone;
        ICalTime* t = i_cal_property_get_dtstart(p);
        ICalTimezone* found = zoneOf(t, propertyZone(p));
        g_clear_object(&t);
        g_object_unref(p);
        return found;
    }

    // What `c`'s RECURRENCE-ID names; neither without one. A time written without a zone names the series' own
    // wall time, read in `seriesZone`.
    Recurrence recurrenceOf(ICalComponent* c, ICalTimezone* seriesZone)
    {
        ICalProperty* p = i_cal_component_get_first_property(c, I_CAL_RECURRENCEID_PROPERTY);
        if (!p)
            return {};
        ICalTime* t = i_cal_property_get_recurrenceid(p);
        Recurrence named;
        if (isUsable(t) && i_cal_time_is_date(t))
            named.day = dateOf(t);
        else
            named.at = instantOf(t, tzidOf(p).isEmpty() ? seriesZone : propertyZone(p));
        g_clear_object(&t);
        g_object_unref(p);
        return named;
    }

    // The detached occurrence of `s` that `named` names; null when none.
    static const Detached* detachedAt(const Series& s, const Recurrence& named)
    {
        if (named.day.isValid()) {
            const auto found = s.detachedDays.constFind(named.day);
            return found == s.detachedDays.constEnd() ? nullptr : &*found;
        }
        if (!named.at.isValid())
            return nullptr;
        const auto found = s.detached.constFind(named.at.toMSecsSinceEpoch());
        return found == s.detached.constEnd() ? nullptr : &*found;
    }

    // A detached occurrence of the series whose start is read in `seriesZone`, read as a single event is.
    std::optional<std::pair<Recurrence, Detached>> detachedOf(ICalComponent* c, ICalTimezone* seriesZone)
    {
        const Recurrence replaces = recurrenceOf(c, seriesZone);
        ICalProperty* p = i_cal_component_get_first_property(c, I_CAL_DTSTART_PROPERTY);
        if ((!replaces.day.isValid() && !replaces.at.isValid()) || !p)
            return std::nullopt;
        ICalTime* t = i_cal_property_get_dtstart(p);
        ICalTimezone* startZone = propertyZone(p);
        Detached d{.event = {static_cast<ICalComponent*>(g_object_ref(c)), g_object_unref},
                   .start = instantOf(t, startZone),
                   .end = {},
                   .allDay = isUsable(t) && i_cal_time_is_date(t)};
        d.end =
            d.allDay ? allDayEndOf(c, dateOf(t)) : d.start.addSecs(lengthOf(c, startZone, zone, client, cancellable));
        g_clear_object(&t);
        g_object_unref(p);
        if (!d.start.isValid())
            return std::nullopt;
        return std::pair(replaces, d);
    }

    // The series `uid`, or `occurrence` read as one when the store does not give it. `startZone` reads its
    // start.
    const Series& seriesOf(const QString& uid, ICalComponent* occurrence, ICalTimezone* startZone)
    {
        if (auto found = series.constFind(uid); found != series.constEnd())
            return *found;
        // The event that is the series itself, and its detached occurrences.
        GSList* stored = nullptr;
        if (!e_cal_client_get_objects_for_uid_sync(client, uid.toUtf8().constData(), &stored, cancellable, nullptr))
            stored = nullptr;
        ICalComponent* master = nullptr;
        std::vector<ICalComponent*> moved;
        for (GSList* l = stored; l; l = l->next) {
            ICalComponent* c = e_cal_component_get_icalcomponent(E_CAL_COMPONENT(l->data));
            if (i_cal_component_isa(c) != I_CAL_VEVENT_COMPONENT)
                continue;
            if (i_cal_component_count_properties(c, I_CAL_RECURRENCEID_PROPERTY) == 0)
                master = master ? master : c;
            else
                moved.push_back(c);
        }
        Series written;
        written.length = lengthOf(master ? master : occurrence, startZone, zone, client, cancellable);
        written.start = master ? ruleStartTime(master) : std::nullopt;
        written.zone = master ? startZoneOf(master) : zone;
        for (ICalComponent* c : moved) {
            if (const auto d = detachedOf(c, written.zone)) {
                if (d->first.day.isValid())
                    written.detachedDays.insert(d->first.day, d->second);
                else
                    written.detached.insert(d->first.at.toMSecsSinceEpoch(), d->second);
            }
        }
        g_slist_free_full(stored, g_object_unref);
        return *series.insert(uid, written);
    }

    // `item`, whose dates are set, listed as the occurrence of `c` it is.
    void list(ICalComponent* c, const QString& uid, CalendarEventItem item)
    {
        item.id = identity(uid, item.startDate);
        item.title = text(i_cal_component_get_summary(c));
        if (item.title.isEmpty())
            item.title = IcsCalendarLoader::untitledEvent();
        item.calendarTitle = info.title;
        item.calendarColorHex = info.colorHex;
        item.location = propertyText(c, i_cal_component_get_location);
        item.notes = propertyText(c, i_cal_component_get_description);
        item.meetingURL = MeetingLinks::extractMeetingURL(item.notes, item.location, directUrl(c));
        items.append(std::move(item));
    }
};

gboolean collectInstance(ICalComponent* c, ICalTime* start, ICalTime* end, gpointer data, GCancellable*, GError**)
{
    auto& col = *static_cast<Collector*>(data);
    if (++col.total > col.limits.maxOccurrencesPerFetch) {
        col.stopped = true;
        return FALSE;
    }
    const QString uid = text(i_cal_component_get_uid(c));
    if (col.perUid.value(uid) > col.limits.maxOccurrencesPerComponent)
        return TRUE;
    CalendarEventItem item;
    item.isAllDay = i_cal_time_is_date(start);
    // An occurrence of a rule with dates of its own may have a start and length of its own: the store's.
    const bool ownDates = i_cal_component_count_properties(c, I_CAL_RDATE_PROPERTY) > 0;
    const bool ruled = !item.isAllDay && !ownDates && i_cal_component_count_properties(c, I_CAL_RRULE_PROPERTY) > 0;
    // Every occurrence the store generates carries a RECURRENCE-ID, and a detached one may carry the rule:
    // which is which only the stored series tells.
    const bool recurs = i_cal_component_count_properties(c, I_CAL_RECURRENCEID_PROPERTY) > 0;
    const Collector::Series* series = ruled || recurs ? &col.seriesOf(uid, c, zoneOf(start, col.zone)) : nullptr;
    const Collector::Detached* detached = nullptr;
    if (recurs && (!series->detached.isEmpty() || !series->detachedDays.isEmpty())) {
        if (const Collector::Detached* found = Collector::detachedAt(*series, col.recurrenceOf(c, series->zone))) {
            // Handed over as itself and, where the RECURRENCE-IDs are written differently, as the occurrence
            // it replaces: listed once, as the store holds it.
            if (col.listedDetached.contains(found->event.get()))
                return TRUE;
            col.listedDetached.insert(found->event.get());
            detached = found;
            c = detached->event.get();
        }
    }
    if (i_cal_component_get_status(c) == I_CAL_STATUS_CANCELLED)
        return TRUE;
    if (detached) {
        item.isAllDay = detached->allDay;
        item.startDate = detached->start;
        item.endDate = detached->end;
    } else {
        item.startDate =
            ruled && series->start ? ruleOccurrenceAt(start, *series->start, col.zone) : instantOf(start, col.zone);
        if (!item.startDate.isValid())
            return TRUE;
        // After a change that skipped the series' time the store writes its occurrences' RECURRENCE-IDs at the
        // time the clock showed, and keeps those that detached ones replace.
        if (series && series->detached.contains(item.startDate.toMSecsSinceEpoch()))
            return TRUE;
        if (item.isAllDay || ownDates)
            item.endDate = instantOf(end, col.zone);
        else if (ruled)
            item.endDate = item.startDate.addSecs(series->length);
        else
            item.endDate =
                item.startDate.addSecs(lengthOf(c, zoneOf(start, col.zone), col.zone, col.client, col.cancellable));
    }
    if (!item.endDate.isValid() || item.endDate < item.startDate)
        item.endDate = item.startDate;
    // The store is asked for more than the window (kStoreMarginSeconds): only what lies in it counts.
    if (inWindow(item, col.windowStart, col.windowEnd) && ++col.perUid[uid] <= col.limits.maxOccurrencesPerComponent)
        col.list(c, uid, std::move(item));
    return TRUE;
}

// The store picks the events it expands by their wall-clock times and all-day dates read as if they were UTC,
// whatever zone they name (its time-range query names none, and its file backend places none by a zone named
// there either). Those lie at most 14 hours from the instants they stand for (UTC-12 to UTC+14), so the store is
// asked for that much more on each side, and what it hands over is kept by its real instants.
constexpr qint64 kStoreMarginSeconds = 14 * 3600;

// Reads the series of each detached occurrence whose own dates lie in [from, to]. The store finds a series for
// a time range by the occurrences its rules make, never by a detached one's dates, where it narrows the search by
// time; with a query it cannot narrow (a negation), it matches component by component, and detached ones by
// their own dates.
void readDetachedSeries(Collector& col, const QDateTime& from, const QDateTime& to)
{
    const QByteArray query = "(not (not (occur-in-time-range? (make-time \"" + isoTime(from).toLatin1() +
                             "\") (make-time \"" + isoTime(to).toLatin1() + "\"))))";
    GSList* found = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_object_list_sync(col.client, query.constData(), &found, col.cancellable, &error)) {
        logError("cannot look for moved occurrences", error);
        return;
    }
    for (GSList* l = found; l && !g_cancellable_is_cancelled(col.cancellable); l = l->next) {
        auto* c = static_cast<ICalComponent*>(l->data);
        if (i_cal_component_isa(c) != I_CAL_VEVENT_COMPONENT ||
            i_cal_component_count_properties(c, I_CAL_RECURRENCEID_PROPERTY) == 0)
            continue;
        // Each counts as an occurrence handed over: reading their series costs a call to the store each.
        if (++col.total > col.limits.maxOccurrencesPerFetch) {
            col.stopped = true;
            break;
        }
        col.seriesOf(text(i_cal_component_get_uid(c)), c, col.startZoneOf(c));
    }
    g_slist_free_full(found, g_object_unref);
}

// Detached occurrences whose own dates lie in the window while the occurrence they replace does not: the
// store's expansion hands over only the occurrences the series' rules make (a detached one only as the
// occurrence its RECURRENCE-ID names). They are taken from the series read: those the expansion handed over
// and those readDetachedSeries() found.
void collectDetached(Collector& col)
{
    // Each one not listed yet, once.
    const auto take = [&col](const QString& uid, const Collector::Detached& d) {
        ICalComponent* event = d.event.get();
        if (col.stopped || col.listedDetached.contains(event))
            return;
        col.listedDetached.insert(event);
        CalendarEventItem item;
        item.isAllDay = d.allDay;
        item.startDate = d.start;
        item.endDate = d.end.isValid() && d.end >= d.start ? d.end : d.start;
        if (i_cal_component_get_status(event) == I_CAL_STATUS_CANCELLED ||
            !inWindow(item, col.windowStart, col.windowEnd))
            return;
        if (++col.total > col.limits.maxOccurrencesPerFetch) {
            col.stopped = true;
            return;
        }
        if (++col.perUid[uid] <= col.limits.maxOccurrencesPerComponent)
            col.list(event, uid, std::move(item));
    };
    for (auto s = col.series.cbegin(); s != col.series.cend(); ++s) {
        for (const Collector::Detached& d : s->detached)
            take(s.key(), d);
        for (const Collector::Detached& d : s->detachedDays)
            take(s.key(), d);
    }
}

// Whether the client's backend answers: generating instances reports no error of its own, and a calendar that
// could not be read is not an empty one.
bool answers(ECalClient* client, GCancellable* cancellable)
{
    GSList* none = nullptr;
    GError* error = nullptr;
    const bool ok = e_cal_client_get_object_list_sync(client, "#f", &none, cancellable, &error);
    g_slist_free_full(none, g_object_unref);
    if (!ok)
        logError("cannot read a calendar", error);
    return ok;
}

} // namespace

namespace {

class GCancellation final : public EdsCancellation
{
public:
    GCancellation() = default;
    ~GCancellation() override { g_object_unref(m_native); }
    GCancellation(const GCancellation&) = delete;
    GCancellation& operator=(const GCancellation&) = delete;

    void cancel() override { g_cancellable_cancel(m_native); }
    GCancellable* native() const { return m_native; }

private:
    GCancellable* m_native = g_cancellable_new();
};

// Every cancellation the store is given is one it made.
GCancellable* nativeOf(const std::shared_ptr<EdsCancellation>& cancel)
{
    return static_cast<const GCancellation&>(*cancel).native();
}

} // namespace

struct EdsStoreThread::Session : std::enable_shared_from_this<EdsStoreThread::Session>
{
    struct Client
    {
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
    };

    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    Changed changed;
    std::thread thread;
    std::promise<void> finishedPromise;
    std::future<void> finished = finishedPromise.get_future();

    // Store thread only.
    ESourceRegistry* registry = nullptr;
    QHash<QString, Client> clients;
    QSet<QString> connecting;
    // What each calendar and task list last gave, kept for when it cannot be read.
    QHash<QString, QList<CalendarEventItem>> lastEvents;
    QHash<QString, QList<ReminderTaskItem>> lastTasks;
    GDBusConnection* bus = nullptr;
    guint factoryWatch = 0;

    ~Session()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void post(std::function<void()> job)
    {
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(job)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    static void onSourceChanged(ESourceRegistry*, ESource*, gpointer self) { static_cast<Session*>(self)->changed(); }

    static void onSourceGone(ESourceRegistry*, ESource* source, gpointer self)
    {
        auto* s = static_cast<Session*>(self);
        const QString uid = text(e_source_get_uid(source));
        s->drop(uid);
        s->lastEvents.remove(uid + QLatin1String("/events"));
        s->lastTasks.remove(uid + QLatin1String("/tasks"));
        s->changed();
    }

    // A calendar factory that started afresh knows none of the calendars opened before: they are opened again
    // at the refresh this brings on (where the bus starts factories, that first open starts one).
    static void onFactoryOwner(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self)
    {
        const gchar* name = nullptr;
        const gchar* oldOwner = nullptr;
        const gchar* newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        if (newOwner && *newOwner)
            static_cast<Session*>(self)->changed();
    }

    // The backend behind `client` is gone (its factory ended): the client is dropped and opened afresh by the
    // refresh this brings on; until then the calendar's last events stand.
    static void onBackendDied(EClient* client, gpointer key)
    {
        auto* s = static_cast<Session*>(g_object_get_data(G_OBJECT(client), kSessionKey));
        const QString which = *static_cast<QString*>(key);
        s->post([weak = s->weak_from_this(), which, client] {
            const auto self = weak.lock();
            if (!self)
                return;
            auto found = self->clients.find(which);
            if (found == self->clients.end() || static_cast<gpointer>(found->client) != static_cast<gpointer>(client))
                return;
            qCInfo(lcPlatform) << "Calendar store: a calendar's backend ended; opening it again";
            release(*found);
            self->clients.erase(found);
            self->changed();
        });
    }

    static constexpr const char* kSessionKey = "nook-session";

    static void onObjects(ECalClientView*, const GSList*, gpointer self) { static_cast<Session*>(self)->changed(); }

    void adopt(ESourceRegistry* opened)
    {
        registry = opened;
        for (const char* name : {"source-added", "source-changed", "source-enabled"})
            g_signal_connect(registry, name, G_CALLBACK(onSourceChanged), this);
        for (const char* name : {"source-removed", "source-disabled"})
            g_signal_connect(registry, name, G_CALLBACK(onSourceGone), this);
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (bus)
            factoryWatch = g_dbus_connection_signal_subscribe(
                bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
                kFactoryBusName, G_DBUS_SIGNAL_FLAGS_NONE, onFactoryOwner, this, nullptr);
    }

    static constexpr const char* kFactoryBusName = "org.gnome.evolution.dataserver.Calendar8";

    static void release(Client& c)
    {
        if (c.view) {
            g_signal_handlers_disconnect_matched(c.view, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(onObjects), nullptr);
            e_cal_client_view_stop(c.view, nullptr);
            g_object_unref(c.view);
        }
        if (c.client) {
            g_signal_handlers_disconnect_matched(c.client, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(onBackendDied), nullptr);
            g_object_unref(c.client);
        }
    }

    void drop(const QString& sourceUid)
    {
        for (const char* kind : {"/events", "/tasks"}) {
            auto found = clients.find(sourceUid + QLatin1String(kind));
            if (found == clients.end())
                continue;
            release(*found);
            clients.erase(found);
        }
    }

    void closeAll()
    {
        for (Client& c : clients)
            release(c);
        clients.clear();
        if (factoryWatch)
            g_dbus_connection_signal_unsubscribe(bus, std::exchange(factoryWatch, 0));
        g_clear_object(&bus);
        if (registry) {
            g_signal_handlers_disconnect_matched(registry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            g_object_unref(registry);
            registry = nullptr;
        }
    }

    // The calendars or task lists the user has switched on and shown.
    std::vector<ESource*> shownSources(const char* extension)
    {
        std::vector<ESource*> out;
        GList* all = e_source_registry_list_sources(registry, extension);
        for (GList* l = all; l; l = l->next) {
            auto* source = E_SOURCE(l->data);
            if (e_source_registry_check_enabled(registry, source) &&
                e_source_selectable_get_selected(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension))))
                out.push_back(E_SOURCE(g_object_ref(source)));
        }
        g_list_free_full(all, g_object_unref);
        return out;
    }

    static QString keyOf(ESource* source, ECalClientSourceType type)
    {
        return text(e_source_get_uid(source)) +
               (type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? QStringLiteral("/tasks") : QStringLiteral("/events"));
    }

    // The source's client once it is connected, with a view that reports every later change. A source not
    // connected yet starts connecting, without waiting: a slow calendar holds up no other, and its arrival is
    // announced as a change.
    ECalClient* clientFor(ESource* source, ECalClientSourceType type)
    {
        const QString key = keyOf(source, type);
        if (auto found = clients.constFind(key); found != clients.constEnd())
            return found->client;
        if (connecting.contains(key))
            return nullptr;
        connecting.insert(key);
        struct Call
        {
            std::shared_ptr<Session> session;
            QString key;
        };
        e_cal_client_connect(
            source, type, 0, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call> call(static_cast<Call*>(data));
                GError* error = nullptr;
                EClient* connected = e_cal_client_connect_finish(result, &error);
                call->session->connecting.remove(call->key);
                if (!connected) {
                    logError("cannot open a calendar", error);
                    return;
                }
                call->session->adopt(call->key, E_CAL_CLIENT(connected));
            },
            new Call{shared_from_this(), key});
        return nullptr;
    }

    void adopt(const QString& key, ECalClient* client)
    {
        Client c;
        c.client = client;
        e_cal_client_set_default_timezone(c.client, localZone());
        g_object_set_data(G_OBJECT(client), kSessionKey, this);
        // "backend-error" only reports: the backend lives on.
        g_signal_connect_data(
            client, "backend-died", G_CALLBACK(onBackendDied), new QString(key),
            [](gpointer key, GClosure*) { delete static_cast<QString*>(key); }, GConnectFlags(0));
        GError* error = nullptr;
        // Changes only: what is there now is read by the fetch itself.
        if (e_cal_client_get_view_sync(c.client, "#t", &c.view, nullptr, &error)) {
            e_cal_client_view_set_flags(c.view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(c.view, name, G_CALLBACK(onObjects), this);
            e_cal_client_view_start(c.view, &error);
            if (error)
                logError("cannot follow a calendar's changes", error);
        } else {
            logError("cannot follow a calendar's changes", error);
        }
        if (auto old = clients.find(key); old != clients.end())
            release(*old);
        clients.insert(key, c);
        changed();
    }
};

EdsStoreThread::EdsStoreThread(Changed changed) : m_session(std::make_shared<Session>())
{
    m_session->changed = std::move(changed);
    m_session->thread = std::thread([s = m_session] {
        g_main_context_push_thread_default(s->context);
        g_main_loop_run(s->loop);
        // What is still queued runs (its callers have their own deadlines); then everything is let go.
        while (g_main_context_pending(s->context))
            g_main_context_iteration(s->context, FALSE);
        s->closeAll();
        g_main_context_pop_thread_default(s->context);
        s->finishedPromise.set_value();
    });
}

EdsStoreThread::~EdsStoreThread()
{
    // Queued, so a loop that has not started yet still sees it.
    m_session->post([s = m_session.get()] { g_main_loop_quit(s->loop); });
    if (m_session->finished.wait_for(std::chrono::milliseconds(kStopWaitMs)) == std::future_status::ready) {
        m_session->thread.join();
    } else {
        qCWarning(lcPlatform) << "Calendar store: not answering; leaving its thread behind";
        m_session->thread.detach();
    }
}

std::shared_ptr<EdsCancellation> EdsStoreThread::newCancellation()
{
    return std::make_shared<GCancellation>();
}

void EdsStoreThread::open(std::shared_ptr<EdsCancellation> cancel, std::function<void(bool)> done)
{
    struct Call
    {
        std::shared_ptr<Session> session;
        std::function<void(bool)> done;
    };
    m_session->post([s = m_session, cancel, done] {
        if (s->registry) {
            done(true);
            return;
        }
        e_source_registry_new(
            nativeOf(cancel),
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call> call(static_cast<Call*>(data));
                GError* error = nullptr;
                ESourceRegistry* registry = e_source_registry_new_finish(result, &error);
                if (!registry) {
                    logError("no source registry", error);
                    call->done(false);
                    return;
                }
                if (call->session->registry)
                    g_object_unref(registry);
                else
                    call->session->adopt(registry);
                call->done(true);
            },
            new Call{s, done});
    });
}

void EdsStoreThread::fetchEvents(QDateTime start, QDateTime end, EdsFetchLimits limits,
                                 std::shared_ptr<EdsCancellation> cancel,
                                 std::function<void(QList<CalendarEventItem>)> done)
{
    m_session->post([s = m_session, start, end, limits, cancel, done] {
        QList<CalendarEventItem> items;
        auto* cancellable = nativeOf(cancel);
        if (!s->registry || g_cancellable_is_cancelled(cancellable)) {
            done(items);
            return;
        }
        qint64 total = 0;
        for (ESource* source : s->shownSources(E_SOURCE_EXTENSION_CALENDAR)) {
            const QString key = Session::keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
            const CalendarInfo info = infoOf(source, E_SOURCE_EXTENSION_CALENDAR);
            const bool spent = total > limits.maxOccurrencesPerFetch || g_cancellable_is_cancelled(cancellable);
            ECalClient* client = spent ? nullptr : s->clientFor(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
            g_object_unref(source);
            if (spent)
                continue;
            std::optional<QList<CalendarEventItem>> read;
            if (client) {
                Collector col{.windowStart = start,
                              .windowEnd = end,
                              .limits = limits,
                              .info = info,
                              .client = client,
                              .cancellable = cancellable,
                              .zone = e_cal_client_get_default_timezone(client),
                              .total = total,
                              .stopped = false,
                              .perUid = {},
                              .items = {},
                              .series = {},
                              .listedDetached = {},
                              .zones = {}};
                // Recurrences are expanded by the store's own library, around the window only.
                const QDateTime from = start.addSecs(-kStoreMarginSeconds);
                const QDateTime to = end.addSecs(kStoreMarginSeconds);
                e_cal_client_generate_instances_sync(client, time_t(from.toSecsSinceEpoch()),
                                                     time_t(to.toSecsSinceEpoch()), cancellable, collectInstance, &col);
                if (!col.stopped)
                    readDetachedSeries(col, from, to);
                if (!col.stopped)
                    collectDetached(col);
                if (col.stopped)
                    qCWarning(lcPlatform) << "Calendar store: too many occurrences; the rest is left out";
                if (answers(client, cancellable)) {
                    read.emplace();
                    for (CalendarEventItem& item : col.items) {
                        const QString uid = item.id.left(item.id.lastIndexOf(u'@'));
                        if (col.perUid.value(uid) <= limits.maxOccurrencesPerComponent)
                            read->append(std::move(item));
                    }
                }
            }
            if (read) {
                s->lastEvents.insert(key, *read);
                items += *read;
                continue;
            }
            // Not open (yet, or again) or not readable: what it last gave stands, as it is named now.
            for (CalendarEventItem item : s->lastEvents.value(key)) {
                if (!inWindow(item, start, end))
                    continue;
                item.calendarTitle = info.title;
                item.calendarColorHex = info.colorHex;
                items.append(std::move(item));
            }
        }
        done(items);
    });
}

void EdsStoreThread::fetchTasks(QDateTime start, QDateTime end, std::shared_ptr<EdsCancellation> cancel,
                                std::function<void(QList<ReminderTaskItem>)> done)
{
    m_session->post([s = m_session, start, end, cancel, done] {
        QList<ReminderTaskItem> items;
        auto* cancellable = nativeOf(cancel);
        if (!s->registry || g_cancellable_is_cancelled(cancellable)) {
            done(items);
            return;
        }
        // A day's margin on each side: dates and floating times are placed here, in local time.
        const QByteArray query = QStringLiteral("(and (has-due?) (not (is-completed?)) (due-in-time-range? "
                                                "(make-time \"%1\") (make-time \"%2\")))")
                                     .arg(isoTime(start.addDays(-1)), isoTime(end.addDays(1)))
                                     .toUtf8();
        for (ESource* source : s->shownSources(E_SOURCE_EXTENSION_TASK_LIST)) {
            const QString key = Session::keyOf(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            const QString listTitle = infoOf(source, E_SOURCE_EXTENSION_TASK_LIST).title;
            ECalClient* client = g_cancellable_is_cancelled(cancellable)
                                     ? nullptr
                                     : s->clientFor(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            g_object_unref(source);
            GSList* comps = nullptr;
            GError* error = nullptr;
            if (!client ||
                !e_cal_client_get_object_list_as_comps_sync(client, query.constData(), &comps, cancellable, &error)) {
                if (client)
                    logError("cannot read a task list", error);
                // What it last gave stands.
                for (ReminderTaskItem item : s->lastTasks.value(key)) {
                    if (*item.dueDate < start || *item.dueDate > end)
                        continue;
                    item.listTitle = listTitle;
                    items.append(std::move(item));
                }
                continue;
            }
            QList<ReminderTaskItem> read;
            for (GSList* l = comps; l; l = l->next) {
                auto* comp = E_CAL_COMPONENT(l->data);
                ICalComponent* c = e_cal_component_get_icalcomponent(comp);
                const ICalPropertyStatus status = i_cal_component_get_status(c);
                if (status == I_CAL_STATUS_COMPLETED || status == I_CAL_STATUS_CANCELLED)
                    continue;
                ECalComponentDateTime* due = e_cal_component_get_due(comp);
                if (!due)
                    continue;
                ICalTime* value = e_cal_component_datetime_get_value(due);
                const char* tzid = e_cal_component_datetime_get_tzid(due);
                ICalTimezone* zone = tzid ? zoneNamed(client, tzid, cancellable) : nullptr;
                const QDateTime at = instantOf(value, zone ? zone : e_cal_client_get_default_timezone(client));
                e_cal_component_datetime_free(due);
                if (!at.isValid() || at < start || at > end)
                    continue;
                ReminderTaskItem item;
                item.id = identity(text(i_cal_component_get_uid(c)), at);
                item.title = text(i_cal_component_get_summary(c));
                if (item.title.isEmpty())
                    item.title = IcsCalendarLoader::untitledTask();
                item.dueDate = at;
                item.priority = std::max(0, e_cal_component_get_priority(comp));
                item.listTitle = listTitle;
                read.append(std::move(item));
            }
            g_slist_free_full(comps, g_object_unref);
            s->lastTasks.insert(key, read);
            items += read;
        }
        done(items);
    });
}
