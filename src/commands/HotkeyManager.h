#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class KeyMonitor;
class PetState;
class PomodoroManager;
class SoundFXManager;
struct KeyPress;

// The three global shortcuts, in declaration order.
enum class NooklingHotkey
{
    summonPet,
    toggleHUD,
    togglePomodoro
};

inline constexpr std::array<NooklingHotkey, 3> kAllHotkeys{NooklingHotkey::summonPet, NooklingHotkey::toggleHUD,
                                                           NooklingHotkey::togglePomodoro};

QString rawValue(NooklingHotkey hotkey);
// Exact match of the raw value.
std::optional<NooklingHotkey> hotkeyFromRawValue(const QString& raw);
// "Summon Pet (Alt+D)" and so on; English only.
QString title(NooklingHotkey hotkey);
// "Alt+D" and so on.
QString keyEquivalentDisplay(NooklingHotkey hotkey);

// Alt+D brings the pet to the pointer, Alt+H shows or hides the HUD, Alt+P starts or stops a focus session,
// from any application, while the pet's hotkey switch is on (read at every press). Key-downs in other
// applications are only observed and run in a later turn of the main loop; key-downs in our own windows run
// at once and are consumed, unless the switch is off, when they pass through. Each run plays the pop first.
// Published fields announce every assignment. Main thread only.
class HotkeyManager : public QObject
{
    Q_OBJECT
public:
    // The physical keys in the D, H and P positions (X keycodes of the evdev keymap).
    static constexpr quint32 keyCodeD = 40;
    static constexpr quint32 keyCodeH = 43;
    static constexpr quint32 keyCodeP = 33;

    // What the window layer does for the first two hotkeys; set by the composition root.
    struct WindowActions
    {
        std::function<void()> summonToCursor;
        std::function<void()> toggleHUD;
    };

    // Every collaborator must outlive the manager.
    HotkeyManager(KeyMonitor& keys, PetState& pet, SoundFXManager& sound, PomodoroManager& pomodoro,
                  QObject* parent = nullptr);
    ~HotkeyManager() override;

    void setWindowActions(WindowActions actions) { m_windowActions = std::move(actions); }

    // Installs both watches unless monitoring already; stop() removes them.
    void start();
    void stop();
    bool isMonitoring() const { return m_isMonitoring; }

    // Alt with D, H or P, whatever else is held.
    static std::optional<NooklingHotkey> identifyHotkey(quint32 keyCode, Qt::KeyboardModifiers modifiers);
    static std::optional<NooklingHotkey> identifyHotkey(const KeyPress& key);
    // Carries the hotkey out, unless the switch is off.
    void executeHotkey(NooklingHotkey hotkey);

    // Told each executed hotkey, before its action.
    std::function<void(NooklingHotkey)> onHotkeyTriggered;

Q_SIGNALS:
    void changed();

private:
    void setIsMonitoring(bool value);
    void handleKeyEvent(const KeyPress& key);
    bool handleLocalKey(const KeyPress& key);

    KeyMonitor& m_keys;
    PetState& m_pet;
    SoundFXManager& m_sound;
    PomodoroManager& m_pomodoro;
    WindowActions m_windowActions;
    bool m_isMonitoring = false;
    QMetaObject::Connection m_globalMonitor;
    bool m_localMonitor = false;
};
