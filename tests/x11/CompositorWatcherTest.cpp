// The compositor watcher against a private Xvfb, with stand-in compositors: connections of this test that
// own the screen's _NET_WM_CM_S0 selection through a window of their own, and go in each way a compositor
// goes (it lets the selection go, its window is destroyed, it crashes) or hand it over to another.
#include "platform/x11/X11CompositorWatcher.h"

#include "support/PrivateDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// A client that takes the compositing manager's selection as a compositor does.
class StandInCompositor
{
public:
    explicit StandInCompositor(const QByteArray& display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
    }
    ~StandInCompositor() { crash(); }
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;

    bool isConnected() const { return m_connection && !xcb_connection_has_error(m_connection); }
    void start() { setOwner(m_window); }
    xcb_window_t window() const { return m_window; }
    // Whether `window` is still there, as the server says.
    bool exists(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        std::free(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), &error));
        const bool found = !error;
        std::free(error);
        return found;
    }
    // A round trip: the request before it has reached the server.
    void roundTrip() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    void release() { setOwner(XCB_WINDOW_NONE); }
    void destroyWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        roundTrip();
    }
    // Gone without a word: the server closes its connection.
    void crash()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    void setOwner(xcb_window_t owner)
    {
        xcb_set_selection_owner(m_connection, owner, m_selection, XCB_CURRENT_TIME);
        roundTrip();
    }
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

class CompositorWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_x.startServer(640, 480));
        display = m_x.name().toLatin1();
    }

    QByteArray display;

private:
    PrivateDisplay m_x;
};

// Runs the watcher until it has read what the server sent it before `via`'s round trip: the server writes out
// what it has for every client before it waits for a later request.
void readWhatWasSent(const X11CompositorWatcher& watcher, StandInCompositor& via)
{
    via.roundTrip();
    const auto* notifier = watcher.findChild<QSocketNotifier*>();
    ASSERT_NE(notifier, nullptr);
    pollfd socket{int(notifier->socket()), POLLIN, 0};
    while (notifier->isEnabled() && ::poll(&socket, 1, 0) > 0)
        QCoreApplication::processEvents();
}

} // namespace

TEST_F(CompositorWatcherTest, ACompositorIsFollowedAsItStartsAndGoesInEachWay)
{
    const auto watcher = std::make_unique<X11CompositorWatcher>(display);
    watcher->start();
    ASSERT_TRUE(watcher->isWatching());
    EXPECT_FALSE(watcher->isCompositing());
    QSignalSpy changes(watcher.get(), &CompositorWatcher::compositingChanged);

    const struct
    {
        const char* name;
        std::function<void(StandInCompositor&)> stop;
    } ways[] = {
        {"it lets the selection go", [](StandInCompositor& c) { c.release(); }},
        {"its window is destroyed", [](StandInCompositor& c) { c.destroyWindow(); }},
        {"it crashes", [](StandInCompositor& c) { c.crash(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        changes.clear();
        StandInCompositor compositor(display);
        ASSERT_TRUE(compositor.isConnected());
        compositor.start();
        ASSERT_TRUE(waitUntil([&] { return changes.size() == 1; }));
        EXPECT_TRUE(changes.first().first().toBool());
        EXPECT_TRUE(watcher->isCompositing());

        way.stop(compositor);
        ASSERT_TRUE(waitUntil([&] { return changes.size() == 2; }));
        EXPECT_FALSE(changes.last().first().toBool());
        EXPECT_FALSE(watcher->isCompositing());
    }
}

TEST_F(CompositorWatcherTest, ACompositorReplacedByAnotherIsNoChangeUntilTheLastGoes)
{
    StandInCompositor first(display);
    first.start();
    // Opened while a compositor runs.
    const auto watcher = std::make_unique<X11CompositorWatcher>(display);
    watcher->start();
    ASSERT_TRUE(watcher->isWatching());
    EXPECT_TRUE(watcher->isCompositing());
    QSignalSpy changes(watcher.get(), &CompositorWatcher::compositingChanged);

    // The new one takes the selection, then the old one leaves.
    StandInCompositor second(display);
    second.start();
    const xcb_window_t firstWindow = first.window();
    first.crash();
    // Its window goes as the server closes its connection.
    ASSERT_TRUE(waitUntil([&] { return !second.exists(firstWindow); }));
    readWhatWasSent(*watcher, second);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_TRUE(watcher->isCompositing());

    second.crash();
    ASSERT_TRUE(waitUntil([&] { return changes.size() == 1; }));
    EXPECT_FALSE(watcher->isCompositing());
}
