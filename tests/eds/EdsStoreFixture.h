#pragma once

// The calendar store (evolution-data-server) on a private session bus for one test, with the test's own HOME:
// calendars, events and tasks are made through libecal, as another program would, and read by the app's
// store provider. Built with QT_NO_KEYWORDS: GLib's headers use `signals` as a name.
#include "core/persistence/UserDefaults.h"
#include "core/util/Timers.h"
#include "engine/PromptScene.h"
#include "platform/ModuleFolders.h"
#include "platform/calendar/IcsCalendarProvider.h"
#include "platform/eds/EdsCalendarProvider.h"
#include "platform/eds/EdsStoreModule.h"
#include "support/EdsSession.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <libecal/libecal.h>

inline QByteArray icalTime(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// Seconds dropped, as calendars keep them.
inline QDateTime wholeMinute(const QDateTime& at)
{
    const QDateTime utc = at.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute()), Qt::UTC);
}

// One calendar or task list of the store, written through libecal.
class StoreCalendar
{
public:
    StoreCalendar(ESourceRegistry* registry, const char* name, const char* color, bool tasks)
        : m_registry(registry), m_tasks(tasks)
    {
        GError* error = nullptr;
        m_source = e_source_new(nullptr, nullptr, &error);
        e_source_set_display_name(m_source, name);
        e_source_set_parent(m_source, "local-stub");
        const char* extension = tasks ? E_SOURCE_EXTENSION_TASK_LIST : E_SOURCE_EXTENSION_CALENDAR;
        auto* backend = E_SOURCE_BACKEND(e_source_get_extension(m_source, extension));
        e_source_backend_set_backend_name(backend, "local");
        e_source_selectable_set_color(E_SOURCE_SELECTABLE(backend), color);
        e_source_selectable_set_selected(E_SOURCE_SELECTABLE(backend), TRUE);
        if (!e_source_registry_commit_source_sync(registry, m_source, nullptr, &error))
            ADD_FAILURE() << "cannot add " << name << ": " << error->message;
        g_clear_error(&error);
        connect(tasks);
    }
    // One the store has already: its built-in calendar, say, or one opened again.
    StoreCalendar(ESourceRegistry* registry, const QString& uid, bool tasks = false)
        : m_registry(registry), m_tasks(tasks)
    {
        m_source = e_source_registry_ref_source(registry, uid.toUtf8().constData());
        connect(tasks);
    }
    ~StoreCalendar()
    {
        g_clear_object(&m_client);
        g_clear_object(&m_source);
    }

    QString add(const QByteArray& component)
    {
        if (!m_client)
            return {};
        GError* error = nullptr;
        ICalComponent* c = i_cal_component_new_from_string(component.constData());
        gchar* uid = nullptr;
        if (!e_cal_client_create_object_sync(m_client, c, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error))
            ADD_FAILURE() << "cannot add: " << error->message;
        g_clear_error(&error);
        g_object_unref(c);
        const QString out = QString::fromUtf8(uid);
        g_free(uid);
        return out;
    }
    // Events taken in as an import takes them, in one calendar object: a series with its detached
    // occurrences, say.
    void receive(const QByteArray& events)
    {
        if (!m_client)
            return;
        const QByteArray object =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n" + events + "END:VCALENDAR\r\n";
        ICalComponent* c = i_cal_component_new_from_string(object.constData());
        GError* error = nullptr;
        if (!e_cal_client_receive_objects_sync(m_client, c, E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
            ADD_FAILURE() << "cannot receive: " << error->message;
        g_clear_error(&error);
        g_object_unref(c);
    }
    // A time zone defined in the calendar itself, for its events' TZIDs.
    void addZone(const QByteArray& definition)
    {
        ICalComponent* c = i_cal_component_new_from_string(definition.constData());
        ICalTimezone* zone = i_cal_timezone_new();
        i_cal_timezone_set_component(zone, c);
        GError* error = nullptr;
        if (!e_cal_client_add_timezone_sync(m_client, zone, nullptr, &error))
            ADD_FAILURE() << "cannot add a zone: " << error->message;
        g_clear_error(&error);
        g_object_unref(zone);
        g_object_unref(c);
    }
    // One occurrence changed or deleted on its own, as a calendar app does it: the occurrence the store's
    // expansion handed over, with dates of its own, written back; or the occurrence its RECURRENCE-ID names
    // taken out of its series.
    void changeOccurrence(const QByteArray& occurrence)
    {
        ICalComponent* c = i_cal_component_new_from_string(occurrence.constData());
        GError* error = nullptr;
        if (!e_cal_client_modify_object_sync(m_client, c, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                             &error))
            ADD_FAILURE() << "cannot change: " << error->message;
        g_clear_error(&error);
        g_object_unref(c);
    }
    void removeOccurrence(const QString& uid, const char* rid)
    {
        GError* error = nullptr;
        if (!e_cal_client_remove_object_sync(m_client, uid.toUtf8().constData(), rid, E_CAL_OBJ_MOD_THIS,
                                             E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
            ADD_FAILURE() << "cannot remove: " << error->message;
        g_clear_error(&error);
    }
    void remove(const QString& uid)
    {
        GError* error = nullptr;
        if (!e_cal_client_remove_object_sync(m_client, uid.toUtf8().constData(), nullptr, E_CAL_OBJ_MOD_ALL,
                                             E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
            ADD_FAILURE() << "cannot remove: " << error->message;
        g_clear_error(&error);
    }

    QString uid() const { return QString::fromUtf8(e_source_get_uid(m_source)); }
    ECalClient* client() const { return m_client; }

    // Switched on or off and shown or hidden, as the desktop's calendar settings do it.
    void setShown(bool enabled, bool selected)
    {
        ESource* live = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            live = e_source_registry_ref_source(m_registry, e_source_get_uid(m_source));
            return live != nullptr;
        }));
        e_source_set_enabled(live, enabled);
        e_source_selectable_set_selected(
            E_SOURCE_SELECTABLE(
                e_source_get_extension(live, m_tasks ? E_SOURCE_EXTENSION_TASK_LIST : E_SOURCE_EXTENSION_CALENDAR)),
            selected);
        GError* error = nullptr;
        if (!e_source_write_sync(live, nullptr, &error))
            ADD_FAILURE() << "cannot change: " << error->message;
        g_clear_error(&error);
        g_object_unref(live);
    }

    // Where the store keeps its items and its description of it.
    QString file() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               (m_tasks ? "/evolution/tasks/" + uid() + "/tasks.ics"
                        : "/evolution/calendar/" + uid() + "/calendar.ics");
    }
    QString sourceFile() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/evolution/sources/" + uid() +
               ".source";
    }

private:
    void connect(bool tasks)
    {
        GError* error = nullptr;
        // A calendar factory that has just started may not know every calendar yet.
        waitUntil(
            [&] {
                g_clear_error(&error);
                EClient* client = e_cal_client_connect_sync(
                    m_source, tasks ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 1, nullptr,
                    &error);
                m_client = client ? E_CAL_CLIENT(client) : nullptr;
                return m_client != nullptr;
            },
            10000);
        if (!m_client)
            ADD_FAILURE() << "cannot open: " << error->message;
        g_clear_error(&error);
    }

    ESourceRegistry* m_registry = nullptr;
    bool m_tasks = false;
    ESource* m_source = nullptr;
    ECalClient* m_client = nullptr;
};

inline QByteArray vevent(const QByteArray& uid, const QByteArray& summary, const QDateTime& start, int minutes,
                         const QByteArray& extra = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\nDTSTART:" + icalTime(start) +
           "\r\nDTEND:" + icalTime(start.addSecs(minutes * 60)) + "\r\n" + extra + "END:VEVENT\r\n";
}

inline QByteArray vtodo(const QByteArray& uid, const QByteArray& summary, const QDateTime& due)
{
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\nDUE:" + icalTime(due) + "\r\nEND:VTODO\r\n";
}

// The test hook `entry` of the store module the app loads, beside this program; null when it has none.
template <typename Hook> Hook moduleHook(const char* entry)
{
    static QLibrary module(QDir(nookModuleFolders().value(0)).filePath(QString::fromLatin1(kNookEdsModuleFile)));
    return reinterpret_cast<Hook>(module.resolve(entry));
}

// Counts the app's log lines that hold each of some texts, from whichever thread logs, while it lives.
class LogLines
{
public:
    explicit LogLines(QStringList texts)
    {
        const std::lock_guard locked(s_mutex);
        s_texts = std::move(texts);
        s_counts.assign(std::size_t(s_texts.size()), 0);
        s_previous = qInstallMessageHandler(&note);
    }
    ~LogLines()
    {
        qInstallMessageHandler(s_previous);
        const std::lock_guard locked(s_mutex);
        s_texts.clear();
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Lines so far that hold the text at `index`.
    int count(qsizetype index) const
    {
        const std::lock_guard locked(s_mutex);
        return s_counts.at(std::size_t(index));
    }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            const std::lock_guard locked(s_mutex);
            for (qsizetype i = 0; i < s_texts.size(); ++i)
                s_counts[std::size_t(i)] += message.contains(s_texts[i]) ? 1 : 0;
        }
        s_previous(type, context, message);
    }

    static inline std::mutex s_mutex;
    static inline QStringList s_texts;
    static inline std::vector<int> s_counts;
    static inline QtMessageHandler s_previous = nullptr;
};

// What `count` says once it has not moved for `stillMs` (waiting a minute at most).
inline int countOnceStill(const std::function<int()>& count, qint64 stillMs)
{
    int last = count();
    QElapsedTimer still;
    still.start();
    waitUntil(
        [&] {
            if (const int now = count(); now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() > stillMs;
        },
        60000);
    return last;
}

class EdsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = EdsSession::missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        session = std::make_unique<EdsSession>();
        ASSERT_TRUE(session->busUp()) << "no private session bus";
        // GLib ends a process whose session bus goes away; this one's goes away at the end of each test. The
        // connection is shared while someone holds it, so it is held to the end.
        sessionBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(sessionBus, nullptr);
        g_dbus_connection_set_exit_on_close(sessionBus, FALSE);
    }
    void TearDown() override
    {
        calendars.clear();
        g_clear_object(&registry);
        session.reset();
        // GLib hands out its session bus for as long as anyone holds it, closed or not: the next test in this
        // process reaches its own bus only once the last holder (the store's clients let go on their own
        // threads) is gone. Waited for a while, not required.
        GWeakRef bus;
        g_weak_ref_init(&bus, sessionBus);
        g_clear_object(&sessionBus);
        waitUntil([&] {
            auto* held = static_cast<GObject*>(g_weak_ref_get(&bus));
            const bool gone = held == nullptr;
            g_clear_object(&held);
            return gone;
        });
        g_weak_ref_clear(&bus);
        // The next test starts with no calendars, in the store or in files, and no consent.
        for (const auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericConfigLocation,
                                    QStandardPaths::GenericCacheLocation})
            QDir(QStandardPaths::writableLocation(location) + "/evolution").removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Nookling/calendars")
            .removeRecursively();
        settings.remove(IcsCalendarProvider::consentKey());
    }

    // The store running, and a registry of the test's own to write through.
    void startStore()
    {
        ASSERT_TRUE(session->start()) << "the store's services did not start";
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        ASSERT_NE(registry, nullptr) << error->message;
    }
    // A calendar or task list described in the registry for `backend`, not opened; its UID.
    QString describe(const char* name, bool tasks, const char* backend)
    {
        GError* error = nullptr;
        ESource* source = e_source_new(nullptr, nullptr, &error);
        e_source_set_display_name(source, name);
        e_source_set_parent(source, "local-stub");
        auto* extension = E_SOURCE_BACKEND(
            e_source_get_extension(source, tasks ? E_SOURCE_EXTENSION_TASK_LIST : E_SOURCE_EXTENSION_CALENDAR));
        e_source_backend_set_backend_name(extension, backend);
        e_source_selectable_set_selected(E_SOURCE_SELECTABLE(extension), TRUE);
        if (!e_source_registry_commit_source_sync(registry, source, nullptr, &error))
            ADD_FAILURE() << "cannot add " << name << ": " << error->message;
        g_clear_error(&error);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        g_object_unref(source);
        return uid;
    }
    StoreCalendar& calendar(const char* name, const char* color, bool tasks = false)
    {
        calendars.push_back(std::make_unique<StoreCalendar>(registry, name, color, tasks));
        return *calendars.back();
    }

    EdsCalendarProvider::Options options()
    {
        EdsCalendarProvider::Options o;
        o.consentKey = IcsCalendarProvider::consentKey();
        o.openStore = [this](EdsStore::Changed changed) {
            return storeModule.open([reported = reported, changed = std::move(changed)] {
                ++*reported;
                changed();
            });
        };
        return o;
    }

    // The store read on `clock`, with the user's consent.
    std::unique_ptr<EdsCalendarProvider> readOn(const Clock& clock)
    {
        settings.setValue(IcsCalendarProvider::consentKey(), true);
        auto provider = std::make_unique<EdsCalendarProvider>(clock, timers, settings, options());
        provider->start();
        return provider;
    }

    // The store read by `scene`'s calendar monitor, on the scene's clock, with the user's consent.
    std::unique_ptr<EdsCalendarProvider> readByScene(PromptScene& scene)
    {
        auto provider = readOn(scene.daily.clock);
        scene.calendar.setProvider(*provider);
        scene.calendar.start();
        return provider;
    }

    static const CalendarEventItem* find(const QList<CalendarEventItem>& events, const QString& title)
    {
        for (const CalendarEventItem& e : events)
            if (e.title == title)
                return &e;
        return nullptr;
    }

    // Titles, sorted and joined.
    template <typename Item> static std::string titles(const QList<Item>& items)
    {
        QStringList out;
        for (const Item& item : items)
            out.append(item.title);
        out.sort();
        return out.join(u", ").toStdString();
    }

    // One fetch of each kind, answered.
    static QList<CalendarEventItem> events(CalendarProviding& provider, qint64 lookaheadHours = 24)
    {
        std::optional<QList<CalendarEventItem>> answer;
        provider.fetchUpcomingEvents(lookaheadHours, [&](const QList<CalendarEventItem>& items) { answer = items; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 20000));
        return answer.value_or(QList<CalendarEventItem>{});
    }
    static QList<ReminderTaskItem> reminders(CalendarProviding& provider)
    {
        std::optional<QList<ReminderTaskItem>> answer;
        provider.fetchDueReminders(24, [&](const QList<ReminderTaskItem>& items) { answer = items; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 20000));
        return answer.value_or(QList<ReminderTaskItem>{});
    }

    std::unique_ptr<EdsSession> session;
    GDBusConnection* sessionBus = nullptr;
    ESourceRegistry* registry = nullptr;
    std::vector<std::unique_ptr<StoreCalendar>> calendars;
    QtTimers timers;
    QSettings& settings = UserDefaults::settings();
    // The module the app loads, from beside this program.
    EdsStoreModule storeModule{nookModuleFolders()};
    // Every change the stores opened through options() reported, counted on their threads as it comes (the
    // provider gathers those that come close together into one).
    std::shared_ptr<std::atomic<int>> reported = std::make_shared<std::atomic<int>>(0);
};
