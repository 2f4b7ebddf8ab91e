// The store read while a calendar app edits a calendar through libecal: after each edit the reader lists what the
// store itself answers at that moment (its whole list, read by the calendar files' reader), in machine zones east
// and west of UTC, and still does once the store has long been quiet.
#include "EdsStoreFixture.h"

#include "platform/calendar/IcsCalendarLoader.h"
#include "platform/eds/EdsHeldCalendar.h"
#include "support/FakeClock.h"
#include "support/NamedCases.h"
#include "support/ScopedTimeZone.h"

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include <libecal/libecal.h>

namespace {

// One edit, as a calendar app makes it.
struct Edit
{
    enum class Kind
    {
        // `text`: one event (create), or a calendar object of events (receive, as an invitation brings them).
        create,
        receive,
        // The occurrence `rid` (as the store's own expansion names it): moved by `minutes` and retitled, for
        // `mod`'s range.
        move,
        // The occurrence `rid` removed, for `mod`'s range.
        remove,
        // The series itself, with MOD_ALL: retitled, moved by `minutes`, its rule replaced by `text`.
        editSeries,
        // The occurrence `rid` retitled and written with MOD_ALL, as apps do from an occurrence.
        editAllFromOccurrence,
        // The UID as the store holds it, its series only, retitled, imported again as an update.
        reimport,
    };
    Kind kind;
    const char* uid = nullptr;
    const char* rid = nullptr;
    const char* text = nullptr;
    int minutes = 0;
    const char* title = nullptr;
    ECalObjModType mod = E_CAL_OBJ_MOD_THIS;
};

struct Plan
{
    const char* name;
    std::vector<std::vector<Edit>> steps;
};

void PrintTo(const Plan& plan, std::ostream* os)
{
    *os << plan.name;
}

using K = Edit::Kind;

constexpr const char* kDailyBerlin = "BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:standup\r\nDTSTAMP:20261215T000000Z\r\n"
                                     "DTSTART;TZID=Europe/Berlin:20270111T100000\r\n"
                                     "DTEND;TZID=Europe/Berlin:20270111T110000\r\nRRULE:FREQ=DAILY;COUNT=%1\r\n"
                                     "END:VEVENT\r\n";

QByteArray dailyBerlin(int count)
{
    return QString::fromLatin1(kDailyBerlin).arg(count).toLatin1();
}

// A floating weekly series with two moved occurrences, as an invitation brings it.
constexpr const char* kFloatingInvitation =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nMETHOD:REQUEST\r\n"
    "BEGIN:VEVENT\r\nUID:u0-float\r\nSUMMARY:u0-float\r\nDTSTAMP:20261215T000000Z\r\nDTSTART:20270115T140000\r\n"
    "DTEND:20270115T143000\r\nRRULE:FREQ=WEEKLY;UNTIL=20270118T235959\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:u0-float\r\nSUMMARY:u0-float moved\r\nDTSTAMP:20261215T000000Z\r\n"
    "DTSTART:20270122T170000\r\nDTEND:20270122T173000\r\nRECURRENCE-ID:20270122T140000\r\nSEQUENCE:1\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:u0-float\r\nSUMMARY:u0-float moved\r\nDTSTAMP:20261215T000000Z\r\n"
    "DTSTART:20270129T170000\r\nDTEND:20270129T173000\r\nRECURRENCE-ID:20270129T140000\r\nSEQUENCE:1\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

// One occurrence of a series received without the series, as an invitation for single occurrences brings it.
constexpr const char* kOccurrenceOnly =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nMETHOD:PUBLISH\r\n"
    "BEGIN:VEVENT\r\nUID:orph\r\nSUMMARY:orph a\r\nDTSTAMP:20261215T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20270112T100000\r\nDTEND;TZID=Europe/Berlin:20270112T110000\r\n"
    "RECURRENCE-ID;TZID=Europe/Berlin:20270112T100000\r\nRRULE:FREQ=DAILY;COUNT=5\r\nSEQUENCE:1\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

// 40 meetings of half an hour in New York's zone, a day apart from 11 January, as one import brings them.
QByteArray manyMeetings()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nMETHOD:PUBLISH\r\n";
    for (int i = 0; i < 40; ++i) {
        const QByteArray day = QDate(2027, 1, 11).addDays(i % 8).toString(u"yyyyMMdd").toLatin1();
        const QByteArray hour = QByteArray::number(8 + i / 8).rightJustified(2, '0');
        text += "BEGIN:VEVENT\r\nUID:many-" + QByteArray::number(i) + "\r\nSUMMARY:meeting " + QByteArray::number(i) +
                "\r\nDTSTAMP:20261215T000000Z\r\nDTSTART;TZID=America/New_York:" + day + 'T' + hour +
                "0000\r\nDTEND;TZID=America/New_York:" + day + 'T' + hour + "3000\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

const std::vector<Plan>& plans()
{
    static const QByteArray five = dailyBerlin(5);
    static const QByteArray seven = dailyBerlin(7);
    static const QByteArray many = manyMeetings();
    static const std::vector<Plan> all = {
        // The store announces the removal by the UID alone, then the series.
        {"DeletingOneMovedOccurrenceKeepsTheOther",
         {{{K::create, nullptr, nullptr, five.constData()}},
          {{K::move, "standup", "20270112T100000", nullptr, 120, "standup moved12"}},
          {{K::move, "standup", "20270114T100000", nullptr, 120, "standup moved14"}},
          {{K::remove, "standup", "20270114T100000"}}}},
        // The update drops the moved occurrence and announces only the series.
        {"AnUpdateWithTheSeriesOnlyDropsTheMovedOccurrence",
         {{{K::create, nullptr, nullptr, five.constData()}},
          {{K::move, "standup", "20270113T100000", nullptr, 120, "standup moved"}},
          {{K::reimport, "standup", nullptr, nullptr, 0, "standup v2"}}}},
        // Then moving that occurrence again is not announced at all.
        {"AMoveAfterAnUpdateThatIsNotAnnounced",
         {{{K::create, nullptr, nullptr, five.constData()}},
          {{K::move, "standup", "20270113T100000", nullptr, 120, "standup moved"}},
          {{K::reimport, "standup", nullptr, nullptr, 0, "standup v2"}},
          {{K::move, "standup", "20270113T100000", nullptr, 60, "standup moved again"}}}},
        {"RemovingThisAndFutureOrPriorDropsMovedOccurrences",
         {{{K::create, nullptr, nullptr, seven.constData()}},
          {{K::move, "standup", "20270112T100000", nullptr, 120, "standup moved12"}},
          {{K::move, "standup", "20270116T100000", nullptr, 120, "standup moved16"}},
          {{K::remove, "standup", "20270115T100000", nullptr, 0, nullptr, E_CAL_OBJ_MOD_THIS_AND_FUTURE}},
          {{K::remove, "standup", "20270113T100000", nullptr, 0, nullptr, E_CAL_OBJ_MOD_THIS_AND_PRIOR}}}},
        {"APriorRemovalAfterTheSeriesChanged",
         {{{K::receive, nullptr, nullptr, kFloatingInvitation}},
          {{K::editSeries, "u0-float", nullptr, "FREQ=DAILY;COUNT=3", -60}},
          {{K::move, "u0-float", "20270116T130000Z", nullptr, -120}},
          {{K::remove, "u0-float", "20270129T140000", nullptr, 0, nullptr, E_CAL_OBJ_MOD_THIS_AND_PRIOR}}}},
        // Announced under the occurrence's RECURRENCE-ID; the store then holds one component.
        {"AllOccurrencesEditedFromAnOccurrence",
         {{{K::create, nullptr, nullptr,
            "BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:standup\r\nDTSTAMP:20261215T000000Z\r\n"
            "DTSTART:20270112T190000Z\r\nDTEND:20270112T200000Z\r\nRRULE:FREQ=DAILY;COUNT=5\r\nEND:VEVENT\r\n"}},
          {{K::editAllFromOccurrence, "standup", "20270114T190000Z", nullptr, 0, "standup renamed"}}}},
        {"ASeriesEditedAgainAndAgain",
         {{{K::receive, nullptr, nullptr, kFloatingInvitation}},
          {{K::move, "u0-float", "20270129T140000", nullptr, -1440}},
          {{K::move, "u0-float", "20270122T140000", nullptr, 30, "u0-float range2", E_CAL_OBJ_MOD_THIS_AND_FUTURE}},
          {{K::editSeries, "u0-float", nullptr, "FREQ=DAILY;COUNT=3", -60}},
          {{K::editSeries, "u0-float", nullptr, "FREQ=DAILY;COUNT=3", 0, "u0-float all4"}},
          {{K::move, "u0-float", "20270116T130000Z", nullptr, -1440, "u0-float moved5"}},
          {{K::remove, "u0-float", "20270117T130000Z"}},
          {{K::move, "u0-float", "20270116T130000Z", nullptr, -120}},
          {{K::remove, "u0-float", "20270129T140000", nullptr, 0, nullptr, E_CAL_OBJ_MOD_THIS_AND_PRIOR}},
          {{K::move, "u0-float", "20270122T140000", nullptr, -1440, "u0-float range10",
            E_CAL_OBJ_MOD_THIS_AND_PRIOR}}}},
        // The store writes the range under a new UID, drops the old one and announces only the new.
        {"AnOccurrenceOnlyMeetingMovedThisAndFuture",
         {{{K::receive, nullptr, nullptr, kOccurrenceOnly}},
          {{K::move, "orph", "20270112T100000", nullptr, 30, "orph range", E_CAL_OBJ_MOD_THIS_AND_FUTURE}}}},
        {"AnOccurrenceOnlyMeetingMovedThisAndPrior",
         {{{K::receive, nullptr, nullptr, kOccurrenceOnly}},
          {{K::move, "orph", "20270112T100000", nullptr, 30, "orph range", E_CAL_OBJ_MOD_THIS_AND_PRIOR}}}},
        // More meetings at once than are asked for one by one, beside a series edited meanwhile.
        {"AnImportOfManyMeetings",
         {{{K::create, nullptr, nullptr, five.constData()}},
          {{K::receive, nullptr, nullptr, many.constData()},
           {K::move, "standup", "20270112T100000", nullptr, 120, "standup moved12"}}}},
        // Several edits in a row, one read after the last.
        {"ABurstOfEdits",
         {{{K::create, nullptr, nullptr, five.constData()},
           {K::move, "standup", "20270112T100000", nullptr, 120, "standup moved12"},
           {K::reimport, "standup", nullptr, nullptr, 0, "standup v2"},
           {K::move, "standup", "20270113T100000", nullptr, 60, "standup moved13"}},
          {{K::remove, "standup", "20270114T100000"}, {K::move, "standup", "20270115T100000", nullptr, -30}}}},
    };
    return all;
}

// The occurrence `rid` of `uid`, as the store's own expansion hands it over.
ECalComponent* occurrence(ECalClient* client, const char* uid, const char* rid)
{
    struct Found
    {
        const char* uid;
        const char* rid;
        ECalComponent* match = nullptr;
    } found{uid, rid};
    const time_t from = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    e_cal_client_generate_instances_sync(
        client, from, from + 31 * 86400, nullptr,
        [](ICalComponent* comp, ICalTime* start, ICalTime*, gpointer data, GCancellable*, GError**) -> gboolean {
            auto* f = static_cast<Found*>(data);
            if (g_strcmp0(i_cal_component_get_uid(comp), f->uid) != 0)
                return TRUE;
            ECalComponent* ec = e_cal_component_new_from_icalcomponent(i_cal_component_clone(comp));
            if (!e_cal_component_get_recurid(ec)) {
                ICalTimezone* zone = i_cal_time_get_timezone(start);
                const char* tzid = zone && !i_cal_time_is_utc(start) ? i_cal_timezone_get_tzid(zone) : nullptr;
                ECalComponentRange* range = e_cal_component_range_new_take(E_CAL_COMPONENT_RANGE_SINGLE,
                                                                           e_cal_component_datetime_new(start, tzid));
                e_cal_component_set_recurid(ec, range);
                e_cal_component_range_free(range);
            }
            gchar* id = e_cal_component_get_recurid_as_string(ec);
            const bool match = g_strcmp0(id, f->rid) == 0;
            g_free(id);
            if (match && !f->match)
                f->match = ec;
            else
                g_object_unref(ec);
            return TRUE;
        },
        &found);
    return found.match;
}

ECalComponentDateTime* shifted(ECalComponentDateTime* value, int minutes)
{
    if (!value)
        return nullptr;
    ICalTime* t = i_cal_time_clone(e_cal_component_datetime_get_value(value));
    if (i_cal_time_is_date(t))
        i_cal_time_adjust(t, minutes / 1440, 0, 0, 0);
    else
        i_cal_time_adjust(t, 0, 0, minutes, 0);
    ECalComponentDateTime* out =
        e_cal_component_datetime_new_take(t, g_strdup(e_cal_component_datetime_get_tzid(value)));
    e_cal_component_datetime_free(value);
    return out;
}

void retitle(ECalComponent* ec, const char* title)
{
    if (!title)
        return;
    ECalComponentText* text = e_cal_component_text_new(title, nullptr);
    e_cal_component_set_summary(ec, text);
    e_cal_component_text_free(text);
}

void move(ECalComponent* ec, int minutes)
{
    ECalComponentDateTime* start = shifted(e_cal_component_get_dtstart(ec), minutes);
    ECalComponentDateTime* end = shifted(e_cal_component_get_dtend(ec), minutes);
    e_cal_component_set_dtstart(ec, start);
    e_cal_component_set_dtend(ec, end);
    e_cal_component_datetime_free(start);
    e_cal_component_datetime_free(end);
}

// Where an edit fails, the store refused it: the plan's reads go on, as a calendar app's user would.
void expectDone(const char* what, GError* error)
{
    EXPECT_EQ(error, nullptr) << what << ": " << (error ? error->message : "");
    g_clear_error(&error);
}

void apply(ECalClient* client, const Edit& edit)
{
    GError* error = nullptr;
    switch (edit.kind) {
    case K::create: {
        ICalComponent* c = i_cal_component_new_from_string(edit.text);
        e_cal_client_create_object_sync(client, c, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_object_unref(c);
        return expectDone("create", error);
    }
    case K::receive: {
        ICalComponent* c = i_cal_component_new_from_string(edit.text);
        e_cal_client_receive_objects_sync(client, c, E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(c);
        return expectDone("receive", error);
    }
    case K::move:
    case K::editAllFromOccurrence: {
        ECalComponent* ec = occurrence(client, edit.uid, edit.rid);
        ASSERT_NE(ec, nullptr) << "no occurrence " << edit.uid << " " << edit.rid;
        if (edit.kind == K::move)
            move(ec, edit.minutes);
        retitle(ec, edit.title);
        e_cal_component_commit_sequence(ec);
        e_cal_client_modify_object_sync(client, e_cal_component_get_icalcomponent(ec),
                                        edit.kind == K::move ? edit.mod : E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                        nullptr, &error);
        g_object_unref(ec);
        return expectDone("modify", error);
    }
    case K::remove:
        e_cal_client_remove_object_sync(client, edit.uid, edit.rid, edit.mod, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                        &error);
        return expectDone("remove", error);
    case K::editSeries: {
        ICalComponent* master = nullptr;
        e_cal_client_get_object_sync(client, edit.uid, nullptr, &master, nullptr, &error);
        ASSERT_NE(master, nullptr) << (error ? error->message : "");
        ECalComponent* ec = e_cal_component_new_from_icalcomponent(master);
        retitle(ec, edit.title);
        if (edit.minutes)
            move(ec, edit.minutes);
        ICalComponent* ic = e_cal_component_get_icalcomponent(ec);
        if (edit.text) {
            if (ICalProperty* rule = i_cal_component_get_first_property(ic, I_CAL_RRULE_PROPERTY)) {
                i_cal_component_remove_property(ic, rule);
                g_object_unref(rule);
            }
            i_cal_component_take_property(
                ic, i_cal_property_new_from_string((QByteArray("RRULE:") + edit.text).constData()));
        }
        e_cal_component_commit_sequence(ec);
        e_cal_client_modify_object_sync(client, ic, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(ec);
        return expectDone("modify all", error);
    }
    case K::reimport: {
        GSList* held = nullptr;
        e_cal_client_get_objects_for_uid_sync(client, edit.uid, &held, nullptr, &error);
        QByteArray bodies;
        for (GSList* l = held; l; l = l->next) {
            auto* ec = E_CAL_COMPONENT(l->data);
            if (e_cal_component_is_instance(ec))
                continue;
            retitle(ec, edit.title);
            e_cal_component_commit_sequence(ec);
            gchar* text = e_cal_component_get_as_string(ec);
            bodies += text;
            g_free(text);
        }
        g_slist_free_full(held, g_object_unref);
        const QByteArray object = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nMETHOD:REQUEST\r\n" +
                                  bodies + "END:VCALENDAR\r\n";
        ICalComponent* c = i_cal_component_new_from_string(object.constData());
        e_cal_client_receive_objects_sync(client, c, E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(c);
        return expectDone("re-import", error);
    }
    }
}

// The reader's clock: midnight UTC on the plans' Monday; it reads this many hours ahead.
QDateTime monday()
{
    return QDateTime(QDate(2027, 1, 11), QTime(0, 0), Qt::UTC);
}
constexpr int kHours = 200;

// What the store answers right now, as the calendar files' reader lists it for the period.
QList<CalendarEventItem> storesAnswer(ECalClient* client, const QDateTime& now, int hours)
{
    GSList* components = nullptr;
    GError* error = nullptr;
    e_cal_client_get_object_list_sync(client, "#t", &components, nullptr, &error);
    expectDone("list", error);
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n";
    for (GSList* l = components; l; l = l->next) {
        gchar* one = i_cal_component_as_ical_string(static_cast<ICalComponent*>(l->data));
        text += one;
        g_free(one);
    }
    g_slist_free_full(components, g_object_unref);
    IcsCalendarLoader loader(IcsWindow{now.addSecs(-1800), now.addSecs(qint64(hours) * 3600)});
    return loader.events(text + "END:VCALENDAR\r\n", QStringLiteral("truth.ics"));
}

// Title, start and end of each occurrence, sorted, one a line.
std::string listed(const QList<CalendarEventItem>& events)
{
    QStringList out;
    for (const CalendarEventItem& e : events)
        out.append(e.title + u' ' + e.startDate.toUTC().toString(Qt::ISODate) + u' ' +
                   e.endDate.toUTC().toString(Qt::ISODate) + (e.isAllDay ? " all-day" : ""));
    out.sort();
    return out.join(u'\n').toStdString();
}

class EdsStoreEditsTest : public EdsStoreTest, public ::testing::WithParamInterface<Plan>
{
};

} // namespace

TEST_P(EdsStoreEditsTest, TheReaderListsWhatTheStoreAnswers)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    FakeClock clock;
    clock.set(monday());
    const auto store = readOn(clock);

    // Equal within a bounded while of each edit, in each machine zone; `when` says which read.
    const auto expectEqual = [&](const std::string& when) {
        for (const char* machineZone : {"Europe/Berlin", "America/New_York"}) {
            const ScopedTimeZone inZone(machineZone);
            std::string truth;
            std::string read;
            waitUntil(
                [&] {
                    truth = listed(storesAnswer(work.client(), clock.now(), kHours));
                    read = listed(events(*store, kHours));
                    return read == truth;
                },
                20000);
            EXPECT_EQ(read, truth) << when << ", in " << machineZone;
        }
    };
    int step = 0;
    for (const std::vector<Edit>& edits : GetParam().steps) {
        ++step;
        for (const Edit& edit : edits)
            apply(work.client(), edit);
        expectEqual("after step " + std::to_string(step));
    }
    // Well past the check that follows the last write.
    waitUntil([] { return false; }, 2 * EdsHeldCalendar::kCheckLatestMs);
    expectEqual("once the store is quiet");
}

INSTANTIATE_TEST_SUITE_P(Plans, EdsStoreEditsTest, ::testing::ValuesIn(plans()), caseName);

namespace {

// Another calendar app: retitles the event "bg" of `source` every `everyMs` through a client of its own, on a
// thread of its own, until it goes.
class BackgroundWriter
{
public:
    BackgroundWriter(ESource* source, int everyMs)
        : m_thread([this, source = E_SOURCE(g_object_ref(source)), everyMs] {
              GMainContext* context = g_main_context_new();
              g_main_context_push_thread_default(context);
              GError* error = nullptr;
              EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr, &error);
              for (int n = 0; client && !m_stop; ++n) {
                  ICalComponent* bg = nullptr;
                  if (e_cal_client_get_object_sync(E_CAL_CLIENT(client), "bg", nullptr, &bg, nullptr, &error)) {
                      i_cal_component_set_summary(bg, QByteArray("bg " + QByteArray::number(n)).constData());
                      if (e_cal_client_modify_object_sync(E_CAL_CLIENT(client), bg, E_CAL_OBJ_MOD_ALL,
                                                          E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
                          ++m_writes;
                      g_object_unref(bg);
                  }
                  g_clear_error(&error);
                  std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
              }
              g_clear_error(&error);
              g_clear_object(&client);
              g_object_unref(source);
              while (g_main_context_pending(context))
                  g_main_context_iteration(context, FALSE);
              g_main_context_pop_thread_default(context);
              g_main_context_unref(context);
          })
    {}
    ~BackgroundWriter()
    {
        m_stop = true;
        m_thread.join();
    }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    int writes() const { return m_writes; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_writes = 0;
    std::thread m_thread;
};

constexpr const char* kBackgroundEvent = "BEGIN:VEVENT\r\nUID:bg\r\nSUMMARY:bg\r\nDTSTAMP:20261215T000000Z\r\n"
                                         "DTSTART:20300110T100000Z\r\nDTEND:20300110T103000Z\r\nEND:VEVENT\r\n";

// A series with a moved occurrence, updated with the series only (which drops the moved occurrence): moving that
// occurrence again is not announced at all.
void updateSeriesLeavingAMoveUnannounced(ECalClient* client)
{
    apply(client, {K::create, nullptr, nullptr, dailyBerlin(5).constData()});
    apply(client, {K::move, "standup", "20270113T100000", nullptr, 120, "standup moved"});
    apply(client, {K::reimport, "standup", nullptr, nullptr, 0, "standup v2"});
}
constexpr Edit kUnannouncedMove{K::move, "standup", "20270113T100000", nullptr, 60, "standup moved again"};

} // namespace

// While another app writes to the calendar every 0.3 s and never pauses, a change the store does not announce is
// listed within seconds, and the reader stays equal to the store while the writes go on.
TEST_F(EdsStoreTest, AChangeNotAnnouncedIsListedWhileAnotherAppKeepsWriting)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    updateSeriesLeavingAMoveUnannounced(work.client());
    apply(work.client(), {K::create, nullptr, nullptr, kBackgroundEvent});
    FakeClock clock;
    clock.set(monday());
    const auto store = readOn(clock);
    const auto truth = [&] { return listed(storesAnswer(work.client(), clock.now(), kHours)); };
    const auto read = [&] { return listed(events(*store, kHours)); };
    ASSERT_TRUE(waitUntil([&] { return read() == truth(); }, 20000)) << read();

    ESource* source = e_source_registry_ref_source(registry, work.uid().toUtf8().constData());
    ASSERT_NE(source, nullptr);
    BackgroundWriter writer(source, 300);
    g_object_unref(source);
    ASSERT_TRUE(waitUntil([&] { return writer.writes() >= 10; }, 20000)) << "the other app did not write";
    apply(work.client(), kUnannouncedMove);
    QElapsedTimer sinceMove;
    sinceMove.start();
    const int writesBefore = writer.writes();
    const std::string expected = truth();
    ASSERT_NE(expected.find("standup moved again"), std::string::npos);
    EXPECT_TRUE(waitUntil([&] { return read() == expected; }, 20000)) << read();
    EXPECT_LT(sinceMove.elapsed(), 3000) << "listed only after the writes meanwhile: "
                                         << writer.writes() - writesBefore;
    // Equal throughout the writes that follow.
    for (int i = 0; i < 5; ++i) {
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(read(), expected) << i;
    }
}

// A write the store does not announce in full (the occurrence-only meeting moved this-and-future), made while the
// calendar's first list is out (its answer held unread meanwhile), is listed once that list is in.
TEST_F(EdsStoreTest, AWriteWhileTheFirstListIsOutIsListed)
{
    startStore();
    StoreCalendar& work = calendar("Work", "#62a0ea");
    apply(work.client(), {K::receive, nullptr, nullptr, kOccurrenceOnly});
    const auto holdLists = moduleHook<NookEdsHoldLists>(kNookEdsHoldListsEntry);
    ASSERT_NE(holdLists, nullptr);
    holdLists(true);
    const std::shared_ptr<void> letGo(nullptr, [&](void*) { holdLists(false); });

    FakeClock clock;
    clock.set(monday());
    const auto store = readOn(clock);
    ASSERT_TRUE(waitUntil([&] { return store->isConnected(); }, 20000));
    // The first read opens the calendar; its list is answered and held.
    store->fetchUpcomingEvents(kHours, [](const QList<CalendarEventItem>&) {});
    ASSERT_TRUE(waitUntil([&] { return holdLists(true) > 0; }, 20000)) << "no list was answered";
    apply(work.client(),
          {K::move, "orph", "20270112T100000", nullptr, 30, "orph range", E_CAL_OBJ_MOD_THIS_AND_FUTURE});
    // What the store tells of it reaches the reader while the list waits.
    waitUntil([] { return false; }, 1500);
    holdLists(false);

    const std::string expected = listed(storesAnswer(work.client(), clock.now(), kHours));
    ASSERT_NE(expected.find("orph range"), std::string::npos);
    std::string read;
    EXPECT_TRUE(waitUntil(
        [&] {
            read = listed(events(*store, kHours));
            return read == expected;
        },
        10000))
        << read;
    waitUntil([] { return false; }, 2 * EdsHeldCalendar::kCheckLatestMs);
    EXPECT_EQ(listed(events(*store, kHours)), expected) << "once the store is quiet";
}
