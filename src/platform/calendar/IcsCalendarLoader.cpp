/*
 * Turns the bytes of an iCalendar file into calendar events and reminder tasks within a time
 * window. load parses the file once and builds one Walk for events and one for tasks.
 * forEachOccurrence runs both over each calendar of the file, where walkSeries expands every
 * series into occurrences and the Walk's last function turns each occurrence into an item. Each
 * call hands the loader's m_stepsLeft and m_cancel to a Budget, and the item functions add nothing
 * once it is spent.
 */
#include "IcsCalendarLoader.h"

#include "core/localization/L10n.h"
#include "platform/calendar/IcsComponents.h"
#include "platform/calendar/IcsRecurrence.h"
#include "platform/calendar/IcsZones.h"
#include "platform/MeetingLinks.h"

#include <QColor>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>


#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace ics;

// "#RRGGBB" or a CSS colour name, as upper-case "#RRGGBB".
std::optional<QString> colorHex(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed();
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // For example "#4ecdc4" comes back as "#4ECDC4"; anything that is neither six hex digits nor a
    // QColor name gives nothing, and the default colour is used.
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
    // The title is X-WR-CALNAME, then NAME, then the file name without a case-insensitive .ics
    // suffix, with an empty value counting as absent; "/x/Work.ICS" gives "Work".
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

// UID + "@" + the occurrence's start in UTC; without a UID, a hash of the file, the title and the start.
QString identity(icalcomponent* c, const std::optional<QString>& uid, const QString& sourcePath, const QDateTime& start)
{
    // The start is stamped in UTC, so one occurrence gets the same id whatever zone it was written
    // in, and the occurrences of a series differ only by this suffix.
    const QString when = start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (uid)
        return *uid + u'@' + when;
    // Without a UID, the id rests on the file's path, the summary and the start, so moving the
    // file or retitling the event changes it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(sourcePath.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(textOf(c, ICAL_SUMMARY_PROPERTY).value_or(QString()).toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(when.toUtf8());
    // The first 24 hex characters, 96 bits of the SHA-256, take the UID's place.
    return QString::fromLatin1(hash.result().toHex().left(24)) + u'@' + when;
}

// One pass over every calendar of a file, events and tasks alike.
template <typename... Walks>
void forEachOccurrence(icalcomponent* root, const IcsLimits& limits, Budget& budget, const QString& sourcePath,
                       Walks&... walks)
{
    Expander expander(limits, budget);
    for (icalcomponent* calendar : calendarsOf(root)) {
        // Zones, title and colour are built per calendar after sanitizeZones; the fold then walks
        // each Walk's component kind in argument order, sharing one Expander and one budget.
        sanitizeZones(calendar, limits);
        Zones zones(calendar);
        const CalendarInfo info = calendarInfo(calendar, sourcePath);
        (walkSeries(componentsOf(calendar, walks.kind), walks, zones, info, expander, budget), ...);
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

// The event walk builds these lazily and caches them per component pointer, so a long series reads
// its texts once.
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
        // A URL property is offered only when it parses in strict mode; it is passed together with
        // notes and location to MeetingLinks.
        const QUrl parsed(url->trimmed(), QUrl::StrictMode);
        if (parsed.isValid())
            direct = parsed;
    }
    texts.meetingURL = MeetingLinks::extractMeetingURL(texts.notes, texts.location, direct);
    return texts;
}

// How events are walked: occurrences overlapping `window`, each listed in `out` with its component's texts.
auto eventWalk(bool on, const IcsWindow& window, const QString& sourcePath, const Budget& budget,
               QHash<icalcomponent*, EventTexts>& texts, QList<CalendarEventItem>& out)
{
    // A file without VEVENT text gets ICAL_NO_COMPONENT as its kind.
    return Walk{
        on ? ICAL_VEVENT_COMPONENT : ICAL_NO_COMPONENT,
        [](icalcomponent* c, Zones& zones) { return eventTiming(c, zones); },
        // Occurrences that started up to their own length before the window still overlap it.
        [&window](const Timing& t) {
            // All-day occurrences are searched one day further back than their length: with
            // spanDays 2 and a window starting on the 5th, the search starts on the 2nd.
            const QDateTime from =
                t.allDay ? window.start.addDays(-(t.spanDays + 1)) : window.start.addSecs(-t.spanSeconds);
            return std::pair(from, window.end);
        },
        [&window, &sourcePath, &budget, &texts, &out](icalcomponent* c, const std::optional<QString>& uid,
                                                       const Timing& t, const Occurrence& o,
                                                       const CalendarInfo& info) {
            if (budget.spent())
                return;
            const QDateTime end = occurrenceEnd(t, o);
            // An occurrence is kept when it ends after the window opens; a zero-length one is kept
            // only when it starts at or after the window's start, so a moment at 09:00 with the
            // window opening at 09:00 is kept.
            const bool overlaps = end > window.start || (end == o.start && o.start >= window.start);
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
            out.append(std::move(item));
        },
    };
}

} // namespace

IcsCalendarLoader::IcsCalendarLoader(IcsWindow window, IcsLimits limits)
    : m_window(std::move(window)), m_limits(limits), m_stepsLeft(limits.maxStepsPerFetch)
{
    // Both ends are held in UTC, so the ranges built from them and the end and due comparisons use
    // one time spec.
    m_window.start = m_window.start.toUTC();
    m_window.end = m_window.end.toUTC();
}

QString IcsCalendarLoader::untitledEvent()
{
    return L10n::untitledEvent();
}

QString IcsCalendarLoader::untitledTask()
{
    return L10n::untitledTask();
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
    // A text check skips parsing for files with neither component name, in all-upper or all-lower
    // case.
    const bool hasEvents = ics.contains("VEVENT") || ics.contains("vevent");
    const bool hasTasks = ics.contains("VTODO") || ics.contains("vtodo");
    if (!hasEvents && !hasTasks)
        return items;
    // This budget takes the loader's remaining steps and cancel flag, and both walks of this file
    // draw on it.
    Budget budget(m_stepsLeft, m_cancel);
    const ComponentPtr root = parse(ics);
    if (!root)
        return items;

    QHash<icalcomponent*, EventTexts> texts;
    auto events = eventWalk(hasEvents, m_window, sourcePath, budget, texts, items.events);
    auto tasks = Walk{
        hasTasks ? ICAL_VTODO_COMPONENT : ICAL_NO_COMPONENT,
        [](icalcomponent* c, Zones& zones) { return taskTiming(c, zones); },
        // The anchor lies its span before the due time.
        [&](const Timing& t) {
            // Tasks are expanded by their anchor, which lies spanSeconds before the due time, so
            // the window moves back by the span: a 1-hour span and a window from 10:00 to 12:00
            // search anchors from 09:00 to 11:00.
            return std::pair(m_window.start.addSecs(-t.spanSeconds), m_window.end.addSecs(-t.spanSeconds));
        },
        [&](icalcomponent* c, const std::optional<QString>& uid, const Timing& t, const Occurrence& o,
            const CalendarInfo& info) {
            if (budget.spent() || isCompleted(c))
                return;
            const QDateTime due = o.start.addSecs(t.spanSeconds);
            // The due time must lie inside the window with both ends included, and an invalid one
            // is dropped; completed tasks were dropped above, so isCompleted is always false.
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
    // Both walks run in one pass over the parsed tree, with events before tasks inside each
    // calendar.
    forEachOccurrence(root.get(), m_limits, budget, sourcePath, events, tasks);
    return items;
}

// Walks components parsed elsewhere under one given zone component, title and colour, with a fresh
// budget and expander; sanitizeZones is not called on this path.
QList<CalendarEventItem> IcsCalendarLoader::events(const std::vector<icalcomponent*>& components, icalcomponent* zones,
                                                   const QString& title, const QString& colorHex,
                                                   const QString& sourcePath)
{
    QList<CalendarEventItem> out;
    Budget budget(m_stepsLeft, m_cancel);
    Expander expander(m_limits, budget);
    Zones resolved(zones);
    QHash<icalcomponent*, EventTexts> texts;
    auto walk = eventWalk(true, m_window, sourcePath, budget, texts, out);
    walkSeries(components, walk, resolved, CalendarInfo{title, colorHex}, expander, budget);
    return out;
}
