// The active-application watcher and the key monitor against a private Xvfb with openbox, driven by xdotool:
// activating an xterm makes the activity monitor's category coding (the pet's glasses); activating a window
// of this process changes nothing.
#include "platform/x11/X11ActiveApplicationWatcher.h"
#include "platform/x11/X11KeyMonitor.h"
#include "platform/x11/X11RawInput.h"

#include "core/localization/LocalizationManager.h"
#include "engine/ActivityMonitor.h"
#include "support/DailyScene.h"
#include "support/FakeKeyMonitor.h"
#include "support/PrivateDisplay.h"
#include "support/RecordingActivityPrompts.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// How long Xvfb, openbox, xterm and xdotool may take on a loaded machine; waits end as soon as they are done.
constexpr int kOutsideMs = 60000;

class ActiveApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xterm"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(m_x.startServer(1024, 768));
        display = m_x.name().toLatin1();
        ASSERT_TRUE(m_x.startWindowManager(environment()));
        m_watcher = std::make_unique<X11ActiveApplicationWatcher>(display);
        m_watcher->start();
        ASSERT_TRUE(m_watcher->isWatching());
    }

    void TearDown() override
    {
        m_watcher.reset();
        if (m_own)
            xcb_disconnect(m_own);
        PrivateDisplay::end(m_xterm);
        m_x.stop();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, QString::fromLatin1(display));
        return env;
    }
    void start(QProcess& process, const QString& program, const QStringList& args)
    {
        process.setProcessEnvironment(environment());
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(kOutsideMs)) << program.toStdString();
    }
    QByteArray tool(const QStringList& args, const QString& program = u"xdotool"_s) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(kOutsideMs);
        return p.readAll();
    }
    QString startXterm()
    {
        start(m_xterm, u"xterm"_s, {});
        QString id;
        waitUntil(
            [&] {
                id = QString::fromLatin1(
                    tool({"search", "--sync", "--pid", QString::number(m_xterm.processId())}).trimmed());
                return !id.isEmpty();
            },
            kOutsideMs);
        return id.section(u'\n', 0, 0);
    }
    // A mapped top-level window with the given WM_CLASS; with `ours`, its _NET_WM_PID is this process's, as
    // Qt sets it on our windows.
    QString openWindow(const QByteArray& wmClass, bool ours)
    {
        if (!m_own)
            m_own = xcb_connect(display.constData(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_own)).data;
        const xcb_window_t window = xcb_generate_id(m_own);
        xcb_create_window(m_own, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 140, 140, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(m_own, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(wmClass.size() + 1), wmClass.constData());
        if (ours) {
            const char pidName[] = "_NET_WM_PID";
            xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
                m_own, xcb_intern_atom(m_own, 0, uint16_t(std::strlen(pidName)), pidName), nullptr);
            const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
            xcb_change_property(m_own, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
            std::free(atom);
        }
        xcb_map_window(m_own, window);
        xcb_flush(m_own);
        return QString::number(window);
    }
    void activate(const QString& window) { tool({"windowactivate", "--sync", window}); }

    QByteArray display;
    std::unique_ptr<X11ActiveApplicationWatcher> m_watcher;
    PrivateDisplay m_x;
    QProcess m_xterm;
    xcb_connection_t* m_own = nullptr;
};

TEST_F(ActiveApplicationTest, AnXtermIsCodingAndOurOwnWindowChangesNothing)
{
    DailyScene daily;
    FakeKeyMonitor keys;
    RecordingActivityPrompts prompts;
    ActivityMonitor monitor(keys, *m_watcher, daily.movement, daily.particles, prompts, daily.pet,
                            LocalizationManager::shared(), daily.random, daily.timers);
    monitor.start();
    QSignalSpy activations(m_watcher.get(), &ActiveApplicationWatcher::applicationActivated);
    // A switch shows as the server's notice is read, with no timer in between: the watcher has none, and the
    // monitor's run on the fake clock, which stands still here. How soon that is is the machine's.
    EXPECT_TRUE(m_watcher->findChildren<QTimer*>().isEmpty()) << "the watcher polls";
    const auto shownAtOnce = [&](FrontmostAppCategory category) {
        ASSERT_TRUE(waitUntil([&] { return monitor.activeAppCategory() == category; }, kOutsideMs));
    };

    const QString xterm = startXterm();
    ASSERT_FALSE(xterm.isEmpty()) << "xterm showed no window";
    activate(xterm);
    shownAtOnce(FrontmostAppCategory::coding);
    EXPECT_EQ(monitor.frontmostAppName(), u"xterm"_s);
    const auto front = m_watcher->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->identifier, u"XTerm"_s);
    EXPECT_EQ(front->name, u"xterm"_s);

    // Our own window becomes active: no notice, and nothing frontmost to read.
    const qsizetype seen = activations.count();
    const QString own = openWindow(QByteArrayLiteral("nookling\0Nookling"), true);
    activate(own);
    ASSERT_TRUE(waitUntil([&] { return tool({"getactivewindow"}).trimmed() == own.toLatin1(); }, kOutsideMs));
    // The server sent the watcher its notice before it answered that query: the watcher reads it now, not in
    // one burst with the next switch (which would leave the terminal active throughout).
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_watcher->frontmostApplication());

    // Back to the terminal: announced again. The watcher reads the notices in order, so our window's came
    // before: announced, it would be there too.
    activate(xterm);
    ASSERT_TRUE(waitUntil([&] { return activations.count() > seen; }, kOutsideMs));
    EXPECT_EQ(activations.count(), seen + 1) << "our own window was announced";
    EXPECT_EQ(activations.last().at(0).value<ActiveApplication>().name, u"xterm"_s);
    EXPECT_EQ(monitor.activeAppCategory(), FrontmostAppCategory::coding);

    // To a browser's window (no process known) and back: each switch shows at once.
    const QString browser = openWindow(QByteArrayLiteral("Navigator\0firefox"), false);
    activate(browser);
    shownAtOnce(FrontmostAppCategory::standard);
    EXPECT_EQ(monitor.frontmostAppName(), QString());
    activate(xterm);
    shownAtOnce(FrontmostAppCategory::coding);
}

TEST_F(ActiveApplicationTest, NoActiveWindowIsStandardWithNoName)
{
    DailyScene daily;
    FakeKeyMonitor keys;
    RecordingActivityPrompts prompts;
    ActivityMonitor monitor(keys, *m_watcher, daily.movement, daily.particles, prompts, daily.pet,
                            LocalizationManager::shared(), daily.random, daily.timers);
    monitor.start();
    const QString xterm = startXterm();
    ASSERT_FALSE(xterm.isEmpty());
    activate(xterm);
    ASSERT_TRUE(waitUntil([&] { return monitor.activeAppCategory() == FrontmostAppCategory::coding; }, kOutsideMs));

    // The only window is minimized: the window manager itself says no window is active, and has no other
    // window to name after. The application as each announcement leaves it; one names it, then the next gives
    // its category.
    std::vector<std::pair<FrontmostAppCategory, QString>> announced;
    QObject::connect(&monitor, &ActivityMonitor::changed, &monitor,
                     [&] { announced.emplace_back(monitor.activeAppCategory(), monitor.frontmostAppName()); });
    tool({"windowminimize", "--sync", xterm});
    ASSERT_TRUE(waitUntil([&] { return announced.size() >= 2; }, kOutsideMs));
    EXPECT_EQ(announced[1].first, FrontmostAppCategory::standard);
    EXPECT_EQ(announced[1].second, QString());
    EXPECT_FALSE(m_watcher->frontmostApplication());
}

TEST_F(ActiveApplicationTest, EachKeyTypedInAnotherApplicationIsReportedWithoutItsIdentity)
{
    auto raw = std::make_unique<X11RawInput>(display);
    if (!raw->start())
        GTEST_SKIP() << "no XInput 2.1 on " << display.constData();
    X11KeyMonitor keys(*raw);
    QSignalSpy pressed(&keys, &KeyMonitor::keyPressed);
    // Modifier keys alone are not typing. Keys come in order, and Alt+H, the one press reported with its key,
    // comes last: once it is seen, a counted Shift or Alt would be too.
    tool({"key", "a", "b", "shift", "c", "alt+h"});
    ASSERT_TRUE(waitUntil([&] { return !pressed.isEmpty() && pressed.last().at(0).value<KeyPress>().keycode != 0; },
                          kOutsideMs));
    EXPECT_EQ(pressed.count(), 4);
    EXPECT_EQ(pressed.first().at(0).value<KeyPress>().keycode, 0u);

    // While one of our windows has the keyboard, keys are meant for us: not typing elsewhere.
    QWindow ours;
    ours.resize(50, 50);
    ours.show();
    ours.requestActivate();
    if (!waitUntil([&] { return QGuiApplication::focusWindow() == &ours; }))
        GTEST_SKIP() << "this platform gives no window the focus";
    QSignalSpy delivered(raw.get(), &X11RawInput::keyPressed);
    tool({"key", "d"});
    ASSERT_TRUE(waitUntil([&] { return delivered.count() == 1; }, kOutsideMs));
    EXPECT_EQ(pressed.count(), 4);
}

} // namespace
