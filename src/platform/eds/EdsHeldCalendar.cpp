#include "EdsHeldCalendar.h"

#include "platform/eds/EdsLater.h"
#include "platform/eds/EdsStoreView.h"

#include "platform/calendar/IcsCalendarLoader.h"
#include "platform/calendar/IcsComponents.h"
#include "platform/calendar/IcsRecurrence.h"
#include "platform/calendar/IcsZones.h"
#include "platform/Logging.h"

#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <string_view>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// Built with QT_NO_KEYWORDS: GLib's headers use `signals` as a name.
#include <libecal/libecal.h>

namespace {

void logError(const char* what, GError* error)
{
    if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        qCWarning(lcPlatform) << "Calendar store:" << what << error->message;
    g_clear_error(&error);
}

struct ViewHold
{
    std::atomic<int> ms = 0;
    std::atomic<void (*)()> held = nullptr;
} viewHold;

struct ListHold
{
    std::atomic<bool> held = false;
    std::atomic<int> waiting = 0;
} listHold;

} // namespace

// The events (or tasks) as the store answered for them, by UID and RECURRENCE-ID, each kept as its text and read
// again when it is expanded: a calendar of thousands costs a few hundred bytes a meeting. A single event's span
// is kept, so that a read expands only those that overlap it, and the series; a task's due time, so that a read
// parses only those due within its period.
class EdsHeldCalendar::Events
{
public:
    explicit Events(bool tasks) : m_tasks(tasks), m_kind(tasks ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT) {}

    // Everything held of `uid` replaced by `components` (ICalComponent); none: the UID is gone. Whether anything
    // changed.
    bool replace(const QByteArray& uid, const GSList* components)
    {
        followMachineZone();
        ByRid fresh;
        for (const GSList* l = components; l; l = l->next) {
            auto* native = nativeOf(static_cast<ICalComponent*>(l->data));
            const char* own = native ? icalcomponent_get_uid(native) : nullptr;
            if (native && holds(native) && QByteArray(own ? own : "") == uid)
                keep(fresh, digest(native, {}, m_resolve));
        }
        const auto old = m_byUid.find(uid.toStdString());
        if (old == m_byUid.end()) {
            if (fresh.empty())
                return false;
            m_byUid.emplace(uid.toStdString(), std::move(fresh));
            return true;
        }
        const bool changed = !sameTexts(old->second, fresh);
        if (fresh.empty())
            m_byUid.erase(old);
        else
            old->second = std::move(fresh);
        return changed;
    }

    // Everything held replaced by `texts`, the calendar's whole list as the store wrote it (each valid while
    // this runs). A text held already, byte for byte, is kept as it is; only those new or changed are parsed.
    // Whether anything changed.
    bool replaceAll(const std::vector<std::string_view>& texts)
    {
        followMachineZone();
        // What is held, found by its text.
        struct Held
        {
            const std::string* uid;
            const std::string* rid;
            bool answered = false;
        };
        std::unordered_map<std::string_view, Held> held;
        for (const auto& [uid, events] : m_byUid)
            for (const auto& [rid, event] : events)
                held.try_emplace(std::string_view(event.text.constData(), std::size_t(event.text.size())),
                                 Held{&uid, &rid});
        std::vector<std::string_view> fresh;
        for (const std::string_view text : texts) {
            const auto found = held.find(text);
            if (found != held.end() && !found->second.answered)
                found->second.answered = true;
            else
                fresh.push_back(text);
        }
        std::vector<std::pair<std::string, std::string>> gone;
        for (const auto& [text, h] : held)
            if (!h.answered)
                gone.emplace_back(*h.uid, *h.rid);
        held.clear();

        bool changed = false;
        std::set<std::pair<std::string, std::string>> read;
        for (std::vector<Digest>& part : parse(fresh)) {
            for (Digest& d : part) {
                ByRid& events = m_byUid[d.uid];
                const auto old = events.find(d.rid);
                changed = changed || old == events.end() || old->second.text != d.event.text;
                if (!gone.empty())
                    read.emplace(d.uid, d.rid);
                keep(events, std::move(d));
            }
        }
        // Gone unless read again: an event inside a calendar object is kept as its own text, not the store's.
        for (const auto& key : gone) {
            if (read.contains(key))
                continue;
            const auto events = m_byUid.find(key.first);
            if (events == m_byUid.end() || !events->second.erase(key.second))
                continue;
            changed = true;
            if (events->second.empty())
                m_byUid.erase(events);
        }
        return changed;
    }

    // Zones the events name that neither the system nor the definitions asked so far know, each handed out
    // once to be asked of the calendar.
    QSet<QByteArray> takeUnknownZones() { return std::exchange(m_unknownZones, {}); }

    // Takes the definition of `tzid` asked of the calendar; none when it has none.
    void defineZone(const QByteArray& tzid, ICalTimezone* zone)
    {
        ICalComponent* definition = zone ? i_cal_timezone_get_component(zone) : nullptr;
        auto* native = definition ? nativeOf(definition) : nullptr;
        if (native) {
            icalcomponent* copy = icalcomponent_new_clone(native);
            // Found by the TZID the events name, whatever the store filed it under.
            if (icalproperty* name = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(name, tzid.constData());
            else
                icalcomponent_add_property(copy, icalproperty_new_tzid(tzid.constData()));
            icalcomponent_add_component(m_zones.get(), copy);
            ics::sanitizeZones(m_zones.get(), IcsLimits{});
            // Times in that zone are read anew.
            m_resolve = ics::Zones(m_zones.get());
            m_spansZone.clear();
        }
        g_clear_object(&definition);
    }

    QList<CalendarEventItem> read(IcsCalendarLoader& loader, const IcsWindow& window, const EdsCalendarInfo& info,
                                  const QString& key)
    {
        std::vector<ics::ComponentPtr> parsed;
        forEachHeld([&](const std::string&, const ByRid& events, const Event& event, ics::ComponentPtr component) {
            // A single event that lies outside the period is not read.
            const bool single = events.size() == 1 && event.single;
            if (single && (!event.span || event.span->second < window.start || event.span->first > window.end))
                return;
            if (!component)
                component = ics::parse(event.text);
            if (component)
                parsed.push_back(std::move(component));
        });
        std::vector<icalcomponent*> read;
        read.reserve(parsed.size());
        for (const ics::ComponentPtr& c : parsed)
            read.push_back(c.get());
        return loader.events(read, m_zones.get(), info.title, info.colorHex, key);
    }

    QList<ReminderTaskItem> readTasks(const IcsWindow& window, const QString& listTitle)
    {
        QList<ReminderTaskItem> out;
        forEachHeld([&](const std::string& uid, const ByRid&, const Event& task, ics::ComponentPtr component) {
            // The due time, both ends included.
            if (!task.span || task.span->first < window.start || task.span->first > window.end)
                return;
            if (!component)
                component = ics::parse(task.text);
            icalcomponent* c = component ? taskIn(component.get()) : nullptr;
            if (!c || ics::isCompleted(c) || ics::isCancelled(c))
                return;
            ReminderTaskItem item;
            item.id = QString::fromStdString(uid) + u'@' +
                      task.span->first.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            item.title = ics::textOf(c, ICAL_SUMMARY_PROPERTY).value_or(QString());
            if (item.title.isEmpty())
                item.title = IcsCalendarLoader::untitledTask();
            item.dueDate = task.span->first;
            if (icalproperty* priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
                item.priority = std::max(0, icalproperty_get_priority(priority));
            item.listTitle = listTitle;
            out.append(std::move(item));
        });
        return out;
    }

private:
    struct Event
    {
        QByteArray text;
        // For a single event: when it is listed, if ever.
        std::optional<std::pair<QDateTime, QDateTime>> span;
        bool single = false;
    };
    // By RECURRENCE-ID as the store writes it (empty for the event or series itself).
    using ByRid = std::unordered_map<std::string, Event>;

    static icalcomponent* nativeOf(ICalComponent* c)
    {
        return static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(c)));
    }

    // Whether `c` is of what is held: an event, or a task with a due time not completed (as the task list's list
    // is asked).
    bool holds(icalcomponent* c) const
    {
        if (icalcomponent_isa(c) != m_kind)
            return false;
        return !m_tasks || (icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY) && !ics::isCompleted(c));
    }

    // Calls `visit(uid, events of the UID, event, component)` for each event (task) held; `component` is its text
    // parsed where its span was reckoned anew, else null. Spans of all-day and floating events, and due times of
    // all-day and floating tasks, follow the machine's zone.
    template <typename Visit> void forEachHeld(Visit visit)
    {
        const QByteArray machineZone = QTimeZone::systemTimeZoneId();
        const bool fresh = m_spansZone != machineZone;
        m_spansZone = machineZone;
        for (auto& [uid, events] : m_byUid) {
            for (auto& [rid, event] : events) {
                ics::ComponentPtr component;
                if (fresh) {
                    component = ics::parse(event.text);
                    if (component)
                        spanOf(event, component.get(), m_resolve);
                }
                visit(uid, events, event, std::move(component));
            }
        }
    }

    static icalcomponent* taskIn(icalcomponent* c)
    {
        return icalcomponent_isa(c) == ICAL_VTODO_COMPONENT ? c : nullptr;
    }

    static bool sameTexts(const ByRid& a, const ByRid& b)
    {
        if (a.size() != b.size())
            return false;
        for (const auto& [rid, event] : a) {
            const auto other = b.find(rid);
            if (other == b.end() || other->second.text != event.text)
                return false;
        }
        return true;
    }

    // Spans reckoned in another zone than the last read's are reckoned anew at the next.
    void followMachineZone()
    {
        if (QTimeZone::systemTimeZoneId() != m_spansZone)
            m_spansZone.clear();
    }

    // An event read: where it is kept, what is kept of it, and the zones it names.
    struct Digest
    {
        std::string uid;
        std::string rid;
        Event event;
        std::vector<QByteArray> zones;
    };

    // `native`, an event or task, with `text` when that is its text as the store wrote it; its span read with
    // `zones`. Touches nothing held: parts of a list are read side by side.
    static Digest digest(icalcomponent* native, const QByteArray& text, ics::Zones& zones)
    {
        Digest d;
        const char* uid = icalcomponent_get_uid(native);
        d.uid = uid ? uid : "";
        if (icalproperty* p = icalcomponent_get_first_property(native, ICAL_RECURRENCEID_PROPERTY)) {
            char* at = icaltime_as_ical_string_r(icalproperty_get_recurrenceid(p));
            d.rid = at;
            icalmemory_free_buffer(at);
        }
        if (text.isEmpty()) {
            char* own = icalcomponent_as_ical_string_r(native);
            d.event.text = QByteArray(own);
            icalmemory_free_buffer(own);
        } else {
            d.event.text = text;
        }
        spanOf(d.event, native, zones);
        for (icalproperty* p = icalcomponent_get_first_property(native, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(native, ICAL_ANY_PROPERTY)) {
            switch (icalproperty_isa(p)) {
            case ICAL_DTSTART_PROPERTY:
            case ICAL_DTEND_PROPERTY:
            case ICAL_DUE_PROPERTY:
            case ICAL_EXDATE_PROPERTY:
            case ICAL_RDATE_PROPERTY:
            case ICAL_RECURRENCEID_PROPERTY:
                if (const char* tzid = ics::Zones::tzidOf(p); tzid && (d.zones.empty() || d.zones.back() != tzid))
                    d.zones.emplace_back(tzid);
                break;
            default:
                break;
            }
        }
        return d;
    }

    // `texts` read, by part: a long list is parsed on a few threads, each with zones of its own (parsing is
    // most of the work). Touches nothing held.
    std::vector<std::vector<Digest>> parse(const std::vector<std::string_view>& texts) const
    {
        const std::size_t workers = std::clamp<std::size_t>(
            texts.size() / kTextsPerWorker, 1, std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4));
        std::vector<std::vector<Digest>> parts(workers);
        std::vector<ics::ComponentPtr> ownZones;
        for (std::size_t part = 0; part < workers; ++part)
            ownZones.emplace_back(icalcomponent_new_clone(m_zones.get()));
        const auto work = [&](std::size_t part) {
            ics::Zones zones(ownZones[part].get());
            for (std::size_t i = part; i < texts.size(); i += workers) {
                const QByteArray text(texts[i].data(), qsizetype(texts[i].size()));
                const ics::ComponentPtr parsed(icalcomponent_new_from_string(text.constData()));
                if (!parsed)
                    continue;
                // An event (task), or a calendar object around them.
                if (holds(parsed.get()))
                    parts[part].push_back(digest(parsed.get(), text, zones));
                else if (icalcomponent_isa(parsed.get()) == ICAL_VCALENDAR_COMPONENT)
                    for (icalcomponent* native : ics::children(parsed.get(), m_kind))
                        if (holds(native))
                            parts[part].push_back(digest(native, {}, zones));
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t part = 1; part < workers; ++part)
            helpers.emplace_back(work, part);
        work(0);
        for (std::thread& helper : helpers)
            helper.join();
        return parts;
    }

    // `d` kept in `into`, the zones it names noted.
    void keep(ByRid& into, Digest&& d)
    {
        for (const QByteArray& tzid : d.zones) {
            if (m_seenZones.contains(tzid))
                continue;
            m_seenZones.insert(tzid);
            if (!ics::systemZoneNamed(QString::fromUtf8(tzid)).isValid())
                m_unknownZones.insert(tzid);
        }
        into[d.rid] = std::move(d.event);
    }

    // An event's span, if single; a task's due time (as both ends), at its first due time only.
    static void spanOf(Event& event, icalcomponent* c, ics::Zones& zones)
    {
        if (icalcomponent_isa(c) == ICAL_VTODO_COMPONENT) {
            event.single = true;
            event.span = std::nullopt;
            if (icalproperty* due = icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY)) {
                const icaltimetype at = icalproperty_get_due(due);
                if (!icaltime_is_null_time(at) && icaltime_is_valid_time(at) && ics::inYearRange(at)) {
                    const QDateTime instant =
                        at.is_date ? ics::localMidnight(ics::dateOf(at)) : ics::toUtc(zones.of(due, at), at);
                    if (instant.isValid())
                        event.span = std::pair(instant, instant);
                }
            }
            return;
        }
        event.single = !icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) &&
                       !icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) &&
                       !icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        event.span = event.single ? ics::singleEventSpan(c, zones) : std::nullopt;
    }

    // A worker is given at least this many texts; a shorter list is read on the store's thread alone.
    static constexpr std::size_t kTextsPerWorker = 1000;

    const bool m_tasks;
    const icalcomponent_kind m_kind;
    std::unordered_map<std::string, ByRid> m_byUid;
    // A calendar of the definitions asked of the store.
    ics::ComponentPtr m_zones{icalcomponent_new(ICAL_VCALENDAR_COMPONENT)};
    ics::Zones m_resolve{m_zones.get()};
    // The machine's zone the spans were reckoned in; none when they are to be reckoned anew.
    QByteArray m_spansZone = QTimeZone::systemTimeZoneId();
    QSet<QByteArray> m_seenZones;
    QSet<QByteArray> m_unknownZones;
};

namespace {

// An answer of the store, for a calendar that may be gone by then.
template <typename Extra = std::nullptr_t> struct Call
{
    std::weak_ptr<EdsHeldCalendar> held;
    ECalClient* client;
    Extra extra{};

    ~Call() { g_object_unref(client); }
};

} // namespace

std::shared_ptr<EdsHeldCalendar> EdsHeldCalendar::follow(ECalClient* client, Hooks hooks)
{
    std::shared_ptr<EdsHeldCalendar> held(new EdsHeldCalendar(client, std::move(hooks)));
    // Each write moves the store's revision, also one it does not announce; the one it opened at is at hand.
    if (GDBusProxy* proxy = E_CLIENT_GET_CLASS(client)->get_dbus_proxy(E_CLIENT(client))) {
        if (GVariant* revision = g_dbus_proxy_get_cached_property(proxy, "Revision")) {
            if (g_variant_is_of_type(revision, G_VARIANT_TYPE_STRING))
                held->m_revision = g_variant_get_string(revision, nullptr);
            g_variant_unref(revision);
        }
    }
    g_signal_connect(client, "backend-property-changed", G_CALLBACK(onProperty), held.get());
    held->makeView();
    // A view the store never answers for holds up no list: what the calendar holds is listed all the same.
    held->m_listWithoutView = held->after(kListWithoutViewMs, [](EdsHeldCalendar& self) {
        g_clear_pointer(&self.m_listWithoutView, g_source_unref);
        if (!self.m_filled && !self.m_listing && !self.m_listDue)
            self.list();
    });
    return held;
}

EdsHeldCalendar::EdsHeldCalendar(ECalClient* client, Hooks hooks)
    : m_hooks(std::move(hooks)), m_client(E_CAL_CLIENT(g_object_ref(client))), m_cancel(g_cancellable_new()),
      m_context(g_main_context_ref_thread_default()),
      m_events(std::make_unique<Events>(e_cal_client_get_source_type(client) == E_CAL_CLIENT_SOURCE_TYPE_TASKS))
{}

EdsHeldCalendar::~EdsHeldCalendar()
{
    stop();
    g_object_unref(m_cancel);
    g_object_unref(m_client);
    g_main_context_unref(m_context);
}

void EdsHeldCalendar::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // Zones still asked are not waited for: their times read as floating ones.
    m_zonesAsked = 0;
    g_cancellable_cancel(m_cancel);
    for (GSource** timer : {&m_checkTimer, &m_listRetry, &m_listWithoutView}) {
        if (*timer) {
            g_source_destroy(*timer);
            g_clear_pointer(timer, g_source_unref);
        }
    }
    g_signal_handlers_disconnect_matched(m_client, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (m_view)
        std::exchange(m_view, nullptr)->stop();
}

bool EdsHeldCalendar::ready() const
{
    return m_filled && m_zonesAsked == 0;
}

QList<CalendarEventItem> EdsHeldCalendar::read(IcsCalendarLoader& loader, const IcsWindow& window,
                                               const EdsCalendarInfo& info, const QString& key)
{
    return m_events->read(loader, window, info, key);
}

QList<ReminderTaskItem> EdsHeldCalendar::readTasks(const IcsWindow& window, const QString& listTitle)
{
    return m_events->readTasks(window, listTitle);
}

void EdsHeldCalendar::holdNextView(int ms, void (*before)())
{
    viewHold.held = before;
    viewHold.ms = ms;
}

int EdsHeldCalendar::holdLists(bool hold)
{
    listHold.held = hold;
    return listHold.waiting;
}

void EdsHeldCalendar::makeView()
{
    if (viewHold.ms > 0) {
        if (const auto held = viewHold.held.exchange(nullptr))
            held();
    }
    const std::weak_ptr<EdsHeldCalendar> weak = weak_from_this();
    EdsStoreView::Hooks hooks;
    // What the calendar holds is asked once the view runs, so that nothing written in between is missed; again
    // each time it runs anew, since what it missed meanwhile was not told. A calendar whose view cannot be had
    // (asked for again later) is listed all the same: the revision's checks keep it current meanwhile.
    hooks.started = [weak](bool running) {
        const auto self = weak.lock();
        if (!self || self->m_stopped)
            return;
        if (self->m_listWithoutView) {
            g_source_destroy(self->m_listWithoutView);
            g_clear_pointer(&self->m_listWithoutView, g_source_unref);
        }
        if (running || (!self->m_filled && !self->m_listing && !self->m_listDue))
            self->list();
    };
    hooks.noticed = [weak](const QSet<QByteArray>& uids) {
        if (const auto self = weak.lock(); self && !self->m_stopped)
            self->noticed(uids);
    };
    // Tests: the thread held between the view's making and its start, as a starved machine holds it.
    hooks.made = [] {
        if (const int hold = viewHold.ms.exchange(0); hold > 0)
            g_usleep(gulong(hold) * 1000);
    };
    m_view = EdsStoreView::open(m_client, std::move(hooks));
}

void EdsHeldCalendar::list()
{
    m_listDue = true;
    listWhenFree();
}

// The whole list is asked once nothing else is out: an answer asked before it and given after it would undo
// what it read.
void EdsHeldCalendar::listWhenFree()
{
    if (!m_listDue || m_listing || !m_asking.isEmpty() || m_stopped)
        return;
    m_listDue = false;
    // Asked after every move of the revision so far, so it shows them all.
    m_checkDue = false;
    m_listedAt = m_revision;
    m_listing = true;
    // The store's own texts, as its calendar interface answers them: the client library's list would parse each,
    // then have it written out again here.
    GDBusProxy* proxy = E_CLIENT_GET_CLASS(m_client)->get_dbus_proxy(E_CLIENT(m_client));
    if (!proxy) {
        listed(false, false);
        return;
    }
    // A task list's open tasks with a due time: those that can be reminded of.
    const bool tasks = e_cal_client_get_source_type(m_client) == E_CAL_CLIENT_SOURCE_TYPE_TASKS;
    g_dbus_proxy_call(
        proxy, "GetObjectList", g_variant_new("(s)", tasks ? "(and (has-due?) (not (is-completed?)))" : "#t"),
        G_DBUS_CALL_FLAGS_NONE, G_MAXINT, m_cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call<>> call(static_cast<Call<>*>(data));
            GError* error = nullptr;
            GVariant* answer = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
            const auto self = call->held.lock();
            if (!self || self->m_stopped) {
                g_clear_error(&error);
                g_clear_pointer(&answer, g_variant_unref);
                return;
            }
            self->takeList(answer, error);
        },
        new Call<>{weak_from_this(), E_CAL_CLIENT(g_object_ref(m_client))});
}

// The store's answer to the list (taken), or its error.
void EdsHeldCalendar::takeList(GVariant* answer, GError* error)
{
    if (listHold.held) {
        // Tests: read once lists are let go.
        ++listHold.waiting;
        const std::shared_ptr<GVariant> parked(answer, [](GVariant* v) { g_clear_pointer(&v, g_variant_unref); });
        const std::shared_ptr<GError> failed(error, [](GError* e) { g_clear_error(&e); });
        g_source_unref(after(20, [parked, failed](EdsHeldCalendar& self) {
            --listHold.waiting;
            self.takeList(parked ? g_variant_ref(parked.get()) : nullptr,
                          failed ? g_error_copy(failed.get()) : nullptr);
        }));
        return;
    }
    bool changed = false;
    // An answer of another shape is no list.
    const bool read = answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(as)"));
    if (read) {
        // Read in place: most texts are those held already.
        GVariant* objects = g_variant_get_child_value(answer, 0);
        std::vector<std::string_view> texts(g_variant_n_children(objects));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            gsize length = 0;
            GVariant* object = g_variant_get_child_value(objects, i);
            const gchar* text = g_variant_get_string(object, &length);
            texts[i] = std::string_view(text, length);
            // The text lives as long as the list does.
            g_variant_unref(object);
        }
        changed = m_events->replaceAll(texts);
        g_variant_unref(objects);
    } else if (error) {
        logError("cannot read a calendar", std::exchange(error, nullptr));
    }
    g_clear_error(&error);
    g_clear_pointer(&answer, g_variant_unref);
    listed(read, changed);
}

void EdsHeldCalendar::listed(bool read, bool changed)
{
    m_listing = false;
    if (read) {
        m_listRefusals = 0;
    } else {
        // Asked again after a while; what it last gave stands meanwhile.
        const int wait = edsRetryWaitMs(m_listRefusals++);
        if (!m_listRetry)
            m_listRetry = after(wait, [](EdsHeldCalendar& self) {
                g_clear_pointer(&self.m_listRetry, g_source_unref);
                self.list();
            });
        if (!m_filled) {
            m_failed = true;
            m_hooks.ready();
            return;
        }
    }
    const bool first = !m_filled;
    m_filled = m_filled || read;
    m_failed = false;
    m_changedSinceTold = m_changedSinceTold || changed || first;
    askZones();
    if (first)
        m_hooks.ready();
    // What the list showed is told at once, not after what is asked next.
    settle();
    if (m_listDue) {
        listWhenFree();
        return;
    }
    // What was noticed meanwhile may have been written after the list was made. Many at once (an import told in
    // parts) are read whole again, unless the store's revision has not moved since the list was asked: every write
    // moves it, and a write the list did not show moves it after the list was made, so the list showed them all.
    if (m_afterList.size() > kMostAsked) {
        m_afterList.clear();
        if (m_revision.isEmpty() || m_revision != m_listedAt)
            list();
        return;
    }
    for (const QByteArray& uid : std::exchange(m_afterList, {}))
        ask(uid);
}

void EdsHeldCalendar::noticed(const QSet<QByteArray>& uids)
{
    // A list about to be asked is asked first.
    if (m_listing || m_listDue || !m_filled) {
        m_afterList += uids;
        return;
    }
    // Many at once (a sync, an import): one list costs less than asking each.
    if (m_asking.size() + uids.size() > kMostAsked) {
        list();
        return;
    }
    for (const QByteArray& uid : uids)
        ask(uid);
}

void EdsHeldCalendar::ask(const QByteArray& uid)
{
    if (m_asking.contains(uid)) {
        m_askAgain.insert(uid);
        return;
    }
    m_asking.insert(uid);
    e_cal_client_get_objects_for_uid(
        m_client, uid.constData(), m_cancel,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call<QByteArray>> call(static_cast<Call<QByteArray>*>(data));
            GSList* components = nullptr;
            GError* error = nullptr;
            const bool read = e_cal_client_get_objects_for_uid_finish(call->client, result, &components, &error);
            const auto self = call->held.lock();
            if (!self || self->m_stopped) {
                g_clear_error(&error);
                g_slist_free_full(components, g_object_unref);
                return;
            }
            bool changed = false;
            if (read || g_error_matches(error, E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND)) {
                GSList* icals = nullptr;
                for (GSList* l = components; l; l = l->next)
                    icals = g_slist_prepend(icals, e_cal_component_get_icalcomponent(E_CAL_COMPONENT(l->data)));
                changed = self->m_events->replace(call->extra, icals);
                g_slist_free(icals);
            } else {
                // Not answered: the whole calendar is read again.
                logError("cannot read a calendar's event", std::exchange(error, nullptr));
                self->list();
            }
            g_clear_error(&error);
            g_slist_free_full(components, g_object_unref);
            self->answered(call->extra, changed);
        },
        new Call<QByteArray>{weak_from_this(), E_CAL_CLIENT(g_object_ref(m_client)), uid});
}

void EdsHeldCalendar::answered(const QByteArray& uid, bool changed)
{
    m_asking.remove(uid);
    m_changedSinceTold = m_changedSinceTold || changed;
    askZones();
    if (m_askAgain.remove(uid)) {
        if (m_listDue)
            m_afterList.insert(uid);
        else
            ask(uid);
    }
    // Told before a check that waited for the answers.
    settle();
    listWhenFree();
}

// Told once nothing asked is still out: a burst of notices is told once.
void EdsHeldCalendar::settle()
{
    if (!m_filled || m_listing || !m_asking.isEmpty() || m_zonesAsked > 0 || !m_changedSinceTold)
        return;
    m_changedSinceTold = false;
    m_hooks.changed();
}

// Every write moves the revision, and what a notice names need not be all it changed: once the revision has
// stopped moving for a moment, or a while after a move not yet seen through however many follow, the
// calendar's whole list is checked against what is held.
void EdsHeldCalendar::revisionMoved(const QByteArray& revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    if (!m_filled && !m_listing) {
        // Not listed yet, the first list shows it; one that could not be read is asked again.
        if (m_failed)
            list();
        return;
    }
    // A move while the first list is out may have come after it was made: checked once it is in.
    const qint64 now = g_get_monotonic_time() / 1000;
    if (!m_checkDue) {
        m_checkDue = true;
        m_dueSinceMs = now;
    }
    const qint64 at = std::min(now + kCheckQuietMs, m_dueSinceMs + kCheckLatestMs);
    if (m_checkTimer) {
        g_source_destroy(m_checkTimer);
        g_clear_pointer(&m_checkTimer, g_source_unref);
    }
    m_checkTimer = after(int(std::max<qint64>(0, at - now)), [](EdsHeldCalendar& self) {
        g_clear_pointer(&self.m_checkTimer, g_source_unref);
        // A list asked since the last move checked it already.
        if (self.m_checkDue)
            self.list();
    });
}

GSource* EdsHeldCalendar::after(int ms, std::function<void(EdsHeldCalendar&)> run)
{
    return edsAfter(m_context, ms, [weak = weak_from_this(), run = std::move(run)] {
        if (const auto self = weak.lock(); self && !self->m_stopped)
            run(*self);
    });
}

void EdsHeldCalendar::askZones()
{
    for (const QByteArray& tzid : m_events->takeUnknownZones()) {
        ++m_zonesAsked;
        e_cal_client_get_timezone(
            m_client, tzid.constData(), m_cancel,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call<QByteArray>> call(static_cast<Call<QByteArray>*>(data));
                ICalTimezone* zone = nullptr;
                GError* error = nullptr;
                // None found: its times are read as floating ones, as a file's are.
                if (!e_cal_client_get_timezone_finish(call->client, result, &zone, &error))
                    logError("cannot read a time zone", std::exchange(error, nullptr));
                g_clear_error(&error);
                const auto self = call->held.lock();
                if (!self || self->m_stopped)
                    return;
                self->m_events->defineZone(call->extra, zone);
                --self->m_zonesAsked;
                if (self->m_zonesAsked == 0) {
                    self->m_changedSinceTold = true;
                    self->m_hooks.ready();
                    self->settle();
                }
            },
            new Call<QByteArray>{weak_from_this(), E_CAL_CLIENT(g_object_ref(m_client)), tzid});
    }
}

void EdsHeldCalendar::onProperty(void*, const char* name, const char* value, void* self)
{
    if (name && g_strcmp0(name, CLIENT_BACKEND_PROPERTY_REVISION) == 0)
        static_cast<EdsHeldCalendar*>(self)->revisionMoved(QByteArray(value ? value : ""));
}
