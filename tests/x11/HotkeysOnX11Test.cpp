// The hotkeys against a real X server (Xvfb), keys sent by xdotool: in another X client, which keeps
// receiving them, and in a focused window of ours. Qt runs on that display here.
#include "commands/HotkeyManager.h"
#include "engine/PomodoroManager.h"
#include "engine/PromptScene.h"
#include "platform/x11/X11KeyMonitor.h"
#include "platform/x11/X11RawInput.h"
#include "support/FakeNotifier.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keycode that the marker key "x" appended by send() arrives with; the tests expect it after every
// combination.
constexpr quint32 kX = 53;

// Alt, Shift and Control (evdev keycodes).
bool isModifier(quint32 keycode)
{
    // Modifier presses are dropped by both recorders, so sending alt+d records just {d, kX} rather
    // than the Alt press as well.
    return keycode == 64 || keycode == 108 || keycode == 50 || keycode == 62 || keycode == 37 || keycode == 105;
}

// Another X client: a window of its own connection that records the keycodes it receives.
class OtherClient
{
public:
    OtherClient()
    {
        // A separate connection to the default display, so key events for this window go to a
        // client other than Qt's.
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        window = xcb_generate_id(m_connection);
        // xcb takes these values in the order of their mask bits, so the background pixel must
        // come before the event mask; selecting key presses is what lets keys() see them.
        const quint32 values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Keycodes of the key presses that reached the window so far.
    const std::vector<quint32>& keys()
    {
        // Drains pending events without blocking and frees each one, so callers can poll keys()
        // inside waitUntil.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const quint32 key = reinterpret_cast<xcb_key_press_event_t*>(event)->detail;
            // Masking with 0x7f clears the bit X sets on events delivered by SendEvent, so such
            // key presses count too.
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS && !isModifier(key))
                m_keys.push_back(key);
            std::free(event);
        }
        return m_keys;
    }

    xcb_window_t window = 0;

private:
    xcb_connection_t* m_connection = nullptr;
    std::vector<quint32> m_keys;
};

// A window of ours that records the keycodes that reach it.
class KeyRecorder : public QWidget
{
public:
    std::vector<quint32> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // On xcb the native scan code is the X keycode, so this list compares against the same
        // numbers as OtherClient.
        if (!isModifier(event->nativeScanCode()))
            keys.push_back(event->nativeScanCode());
    }
};

class HotkeysOnX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "Qt does not run on X11 here";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        raw = std::make_unique<X11RawInput>();
        if (!raw->start())
            GTEST_SKIP() << "no XInput 2.1 raw events";
        // Counts raw key presses, which send() waits on to know that xdotool's keys have passed
        // through the raw stream.
        QObject::connect(raw.get(), &X11RawInput::keyPressed, [this] { ++rawKeys; });
        keys = std::make_unique<X11KeyMonitor>(*raw);
        pomodoro = std::make_unique<PomodoroManager>(scene.daily.movement, *scene.daily.summary, scene.daily.sound,
                                                     *scene.events, notifier, scene.daily.timers);
        hotkeys = std::make_unique<HotkeyManager>(*keys, scene.daily.pet, scene.daily.sound, *pomodoro);
        hotkeys->setWindowActions({
            .summonToCursor = [this] { log.push_back("summon"); },
            .toggleHUD = [this] { log.push_back("hud"); },
        });
        hotkeys->start();
        // Clears what setup may have played, so pops() counts only the test's own hotkeys.
        scene.daily.soundFX.reset();
    }
    void TearDown() override
    {
        // The hotkeys go first, then the key monitor they were built from.
        hotkeys.reset();
        keys.reset();
    }

    static void xdotool(const QStringList& arguments)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(u' ').toStdString();
    }
    // --sync makes xdotool return only once the window has the focus.
    void focus(quint64 window) { xdotool({"windowfocus", "--sync", QString::number(window)}); }
    // Sends the keys, then a plain key as a marker, and waits until the raw stream has seen them all.
    void send(const QString& key)
    {
        const int before = rawKeys;
        xdotool({"key", key, "x"});
        // Modifiers do not reach the raw keyPressed stream, so each call adds two presses: the
        // combination's key and the marker, which comes last.
        ASSERT_TRUE(waitUntil([&] { return rawKeys >= before + 2; }));
        // Lets Qt deliver the hotkey handlers and widget key events that are queued before the
        // test checks them.
        QCoreApplication::processEvents();
    }
    size_t pops() const
    {
        const auto& played = scene.daily.soundFX.playedEffects;
        // Each hotkey that ran plays one pop.
        return std::count(played.begin(), played.end(), SoundEffect::pop);
    }

    PromptScene scene;
    FakeNotifier notifier;
    std::unique_ptr<X11RawInput> raw;
    std::unique_ptr<X11KeyMonitor> keys;
    std::unique_ptr<PomodoroManager> pomodoro;
    std::unique_ptr<HotkeyManager> hotkeys;
    std::vector<std::string> log;
    int rawKeys = 0;
};

} // namespace

TEST_F(HotkeysOnX11Test, InAnotherClientEachCombinationRunsOnceAndTheClientStillGetsTheKeys)
{
    // alt+d summons, alt+h toggles the HUD and alt+shift+p starts focusing; plain d and ctrl+h
    // must trigger nothing, which leaves three pops.
    OtherClient other;
    focus(other.window);
    send(QStringLiteral("alt+d"));
    send(QStringLiteral("alt+h"));
    send(QStringLiteral("alt+shift+p"));
    send(QStringLiteral("d"));
    send(QStringLiteral("ctrl+h"));
    ASSERT_TRUE(waitUntil([&] { return pomodoro->state() == PomodoroState::focusing; }));
    EXPECT_EQ(log, (std::vector<std::string>{"summon", "hud"}));
    EXPECT_EQ(pops(), 3u);

    // Each combination and its marker reached the focused client.
    const quint32 d = HotkeyManager::keyCodeD, h = HotkeyManager::keyCodeH, p = HotkeyManager::keyCodeP;
    // Five sends, each with its key and marker, make ten presses: the hotkeys are seen without
    // taking the keys from the focused client.
    ASSERT_TRUE(waitUntil([&] { return other.keys().size() >= 10; }));
    EXPECT_EQ(other.keys(), (std::vector<quint32>{d, kX, h, kX, p, kX, d, kX, h, kX}));
}

TEST_F(HotkeysOnX11Test, InOurFocusedWindowAltHTogglesOnceAndIsConsumed)
{
    KeyRecorder window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    // Our window must hold the X focus so that the keys reach Qt rather than another client.
    focus(window.winId());
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() != nullptr; }));

    send(QStringLiteral("alt+h"));
    // The marker comes after the combination, so once it is recorded, alt+h has been fully
    // handled.
    ASSERT_TRUE(waitUntil([&] { return !window.keys.empty() && window.keys.back() == kX; }));
    EXPECT_EQ(log, (std::vector<std::string>{"hud"}));
    EXPECT_EQ(pops(), 1u);
    EXPECT_EQ(window.keys, (std::vector<quint32>{kX})) << "the hotkey was consumed";
}

TEST_F(HotkeysOnX11Test, SwitchedOffNothingHappensAndTheKeysPass)
{
    // Switched off through the pet's state before any key is sent, after the hotkeys have started.
    scene.daily.pet.setIsGlobalHotkeysEnabled(false);
    OtherClient other;
    focus(other.window);
    send(QStringLiteral("alt+d"));
    ASSERT_TRUE(waitUntil([&] { return other.keys().size() >= 2; }));
    EXPECT_EQ(other.keys(), (std::vector<quint32>{HotkeyManager::keyCodeD, kX}));

    KeyRecorder window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    focus(window.winId());
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() != nullptr; }));
    send(QStringLiteral("alt+h"));
    ASSERT_TRUE(waitUntil([&] { return !window.keys.empty() && window.keys.back() == kX; }));
    // With the hotkeys off, H is delivered as an ordinary key instead of being consumed.
    EXPECT_EQ(window.keys, (std::vector<quint32>{HotkeyManager::keyCodeH, kX}));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pops(), 0u);
}
