/*
 * Tests the hotkey manager through a fake key monitor. pressKey stands for a key pressed in
 * another application; it runs in a later turn of the event loop. pressKeyInApp stands for a key
 * in one of the app's own windows; it runs at once and returns whether the manager consumed it.
 * Each run plays one pop, tells onHotkeyTriggered, then calls a window action or toggles a real
 * focus timer. The pet's global-hotkeys setting switches all of it on or off and is read at each
 * press.
 */
#include "commands/HotkeyManager.h"

#include "engine/PomodoroManager.h"
#include "engine/PromptScene.h"
#include "support/FakeKeyMonitor.h"
#include "support/FakeNotifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace {

// The key codes come from the manager itself, so the tests follow its own mapping of physical
// keys.
constexpr quint32 kD = HotkeyManager::keyCodeD;
constexpr quint32 kH = HotkeyManager::keyCodeH;
constexpr quint32 kP = HotkeyManager::keyCodeP;

// The manager over a real focus timer, with the window actions and the triggered hotkeys recorded in one
// log, and the pops counted.
struct HotkeyScene
{
    // The window actions and the trigger callback write to one log, so a test can check their
    // relative order.
    HotkeyScene()
    {
        hotkeys.setWindowActions({
            .summonToCursor = [this] { log.push_back("summon"); },
            .toggleHUD = [this] { log.push_back("hud"); },
        });
        hotkeys.onHotkeyTriggered = [this](NooklingHotkey h) { log.push_back("told " + rawValue(h).toStdString()); };
        // The sound fake is cleared after construction, so the pops counted later come only from
        // the test's own key presses.
        scene.daily.soundFX.reset();
    }
    // Counts only the pop effect among everything the scene has played.
    size_t pops() const
    {
        return std::count(scene.daily.soundFX.playedEffects.begin(), scene.daily.soundFX.playedEffects.end(),
                          SoundEffect::pop);
    }

    PromptScene scene;
    FakeNotifier notifier;
    FakeKeyMonitor keys;
    // The focus timer and the manager are built from the scene and fakes declared above them, so
    // this member order must stay.
    PomodoroManager pomodoro{scene.daily.movement, *scene.daily.summary, scene.daily.sound, *scene.events, notifier,
                             scene.daily.timers};
    HotkeyManager hotkeys{keys, scene.daily.pet, scene.daily.sound, pomodoro};
    std::vector<std::string> log;
};

} // namespace

TEST(HotkeyManager, NamesAndRawValues)
{
    EXPECT_EQ(title(NooklingHotkey::summonPet), QStringLiteral("Summon Pet (Alt+D)"));
    EXPECT_EQ(title(NooklingHotkey::togglePomodoro), QStringLiteral("Toggle Focus (Alt+P)"));
    EXPECT_EQ(keyEquivalentDisplay(NooklingHotkey::toggleHUD), QStringLiteral("Alt+H"));
    // Every hotkey's raw value maps back to the same hotkey. The lookup is case-sensitive:
    // "SummonPet" differs from the raw value "summonPet" only in case and is rejected.
    for (NooklingHotkey h : kAllHotkeys)
        EXPECT_EQ(hotkeyFromRawValue(rawValue(h)), h);
    EXPECT_EQ(hotkeyFromRawValue(QStringLiteral("SummonPet")), std::nullopt);
}

TEST(HotkeyManager, IdentifiesAltWithThePhysicalKeyWhateverElseIsHeld)
{
    const auto alt = Qt::AltModifier;
    // Alt is required, and any other modifiers held with it make no difference. Without Alt, on an
    // unmapped key, or with key code 0, nothing matches.
    const struct
    {
        quint32 keycode;
        Qt::KeyboardModifiers modifiers;
        std::optional<NooklingHotkey> hotkey;
    } cases[] = {
        {kD, alt, NooklingHotkey::summonPet},
        {kH, alt, NooklingHotkey::toggleHUD},
        {kP, alt, NooklingHotkey::togglePomodoro},
        {kP, alt | Qt::ShiftModifier, NooklingHotkey::togglePomodoro},
        {kD, alt | Qt::ControlModifier | Qt::MetaModifier, NooklingHotkey::summonPet},
        {kD, Qt::NoModifier, std::nullopt},
        {kH, Qt::ControlModifier, std::nullopt},
        {FakeKeyMonitor::kKeycodeA, alt, std::nullopt},
        {0, alt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyManager::identifyHotkey(c.keycode, c.modifiers), c.hotkey)
            << c.keycode << " " << int(c.modifiers);
}

TEST(HotkeyManager, KeysInOtherApplicationsRunLaterWithOnePopEach)
{
    HotkeyScene s;
    s.hotkeys.start();
    // Of the six presses, three are Alt with a mapped key; plain D, Alt with an unmapped key and
    // code 0 are ignored.
    s.keys.pressKey(kD, Qt::AltModifier);
    s.keys.pressKey(kH, Qt::AltModifier);
    s.keys.pressKey(kP, Qt::AltModifier | Qt::ShiftModifier);
    s.keys.pressKey(kD);
    s.keys.pressKey(FakeKeyMonitor::kKeycodeA, Qt::AltModifier);
    s.keys.pressKey(0);
    EXPECT_TRUE(s.log.empty()) << "nothing inside the key's own delivery";

    // One turn runs the three queued hotkeys in press order, each told first and then acted on.
    // The focus toggle has no window action, so it leaves only its "told" line.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"told summonPet", "summon", "told toggleHUD", "hud", "told togglePomodoro"}));
    EXPECT_EQ(s.pops(), 3u);
    EXPECT_EQ(s.pomodoro.state(), PomodoroState::focusing);
    // A focus period started by the hotkey has the default 25 minutes.
    EXPECT_EQ(s.pomodoro.focusDurationSeconds(), 25 * 60);

    // During a break Alt+P starts a new focus session; during one it stops it.
    s.pomodoro.startBreak(5);
    s.hotkeys.executeHotkey(NooklingHotkey::togglePomodoro);
    EXPECT_EQ(s.pomodoro.state(), PomodoroState::focusing);
    s.hotkeys.executeHotkey(NooklingHotkey::togglePomodoro);
    EXPECT_EQ(s.pomodoro.state(), PomodoroState::idle);
}

TEST(HotkeyManager, KeysInOurWindowsRunAtOnceAndAreConsumedWhileSwitchedOn)
{
    HotkeyScene s;
    s.hotkeys.start();
    // A key in the app's window runs inside the press itself and is consumed.
    EXPECT_TRUE(s.keys.pressKeyInApp(kH, Qt::AltModifier));
    EXPECT_EQ(s.log, (std::vector<std::string>{"told toggleHUD", "hud"}));
    // A held key's repeats are swallowed without running again.
    EXPECT_TRUE(s.keys.pressKeyInApp(kH, Qt::AltModifier, true));
    // Without Alt, or on an unmapped key, the key is not consumed and is left to the window.
    EXPECT_FALSE(s.keys.pressKeyInApp(kH));
    EXPECT_FALSE(s.keys.pressKeyInApp(FakeKeyMonitor::kKeycodeA, Qt::AltModifier));
    EXPECT_EQ(s.log.size(), 2u);
    // The one run left two log lines and one pop; the repeat played nothing.
    EXPECT_EQ(s.pops(), 1u);
}

TEST(HotkeyManager, SwitchedOffNothingHappensAndOurWindowsGetTheKeys)
{
    HotkeyScene s;
    s.hotkeys.start();
    // Turning the setting off after start is enough, with no restart: it is read at every press.
    s.scene.daily.pet.setIsGlobalHotkeysEnabled(false);
    // Switched off, an in-app key is not consumed, an outside key runs nothing after its turn, and
    // even a direct executeHotkey does nothing.
    EXPECT_FALSE(s.keys.pressKeyInApp(kD, Qt::AltModifier));
    s.keys.pressKey(kP, Qt::AltModifier);
    QCoreApplication::processEvents();
    s.hotkeys.executeHotkey(NooklingHotkey::toggleHUD);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(s.pops(), 0u);
    EXPECT_EQ(s.pomodoro.state(), PomodoroState::idle);

    // Read at every press: switched on again, the next key runs.
    s.scene.daily.pet.setIsGlobalHotkeysEnabled(true);
    EXPECT_TRUE(s.keys.pressKeyInApp(kD, Qt::AltModifier));
    EXPECT_EQ(s.log, (std::vector<std::string>{"told summonPet", "summon"}));
}

TEST(HotkeyManager, StartsOnceAndStopsBothWatches)
{
    HotkeyScene s;
    // Counting the changed signal shows that the second start changes nothing.
    QSignalSpy monitoring(&s.hotkeys, &HotkeyManager::changed);
    s.hotkeys.start();
    s.hotkeys.start();
    EXPECT_TRUE(s.hotkeys.isMonitoring());
    EXPECT_EQ(monitoring.size(), 1);
    s.keys.pressKey(kD, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.pops(), 1u) << "one watch, one run";

    s.hotkeys.stop();
    EXPECT_FALSE(s.hotkeys.isMonitoring());
    // stop removes the in-app filter as well as the outside watch.
    EXPECT_FALSE(s.keys.localKeyFilter);
    s.keys.pressKey(kD, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.pops(), 1u);

    // Started again, the in-app watch is back and the next key pops once more.
    s.hotkeys.start();
    EXPECT_TRUE(s.keys.pressKeyInApp(kD, Qt::AltModifier));
    EXPECT_EQ(s.pops(), 2u);
}
