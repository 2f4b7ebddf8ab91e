/*
 * Maps the three hotkeys to their stored names, titles and key labels through one table indexed by
 * the enum value, and routes Alt+D, Alt+H and Alt+P presses to their actions. start() connects the
 * monitor's keyPressed signal and installs a local key filter; stop() and the destructor remove
 * whichever of the two is installed. Presses from the signal are posted to a later event-loop
 * turn, presses through the filter run at once, and both paths end in executeHotkey, which checks
 * the pet's hotkey switch again before it plays the pop and acts.
 */
#include "HotkeyManager.h"

#include "core/models/PetState.h"
#include "core/util/Observable.h"
#include "engine/PomodoroManager.h"
#include "platform/KeyMonitor.h"
#include "services/SoundFXManager.h"

#include <QMetaObject>
#include <QPointer>

namespace {

struct HotkeyInfo
{
    const char16_t* raw;
    const char16_t* title;
    const char16_t* keys;
};

// Rows follow the enum order, because every lookup indexes this array by int(hotkey); a new hotkey
// needs its row at the matching position.
constexpr HotkeyInfo kInfo[] = {
    {u"summonPet", u"Summon Pet (Alt+D)", u"Alt+D"},
    {u"toggleHUD", u"Toggle HUD (Alt+H)", u"Alt+H"},
    {u"togglePomodoro", u"Toggle Focus (Alt+P)", u"Alt+P"},
};

} // namespace

QString rawValue(NooklingHotkey hotkey)
{
    return QString::fromUtf16(kInfo[int(hotkey)].raw);
}

// A linear scan over kAllHotkeys; a name that differs only in case, such as "SummonPet", gives
// nullopt.
std::optional<NooklingHotkey> hotkeyFromRawValue(const QString& raw)
{
    for (NooklingHotkey hotkey : kAllHotkeys)
        if (raw == QStringView(kInfo[int(hotkey)].raw))
            return hotkey;
    return std::nullopt;
}

QString title(NooklingHotkey hotkey)
{
    return QString::fromUtf16(kInfo[int(hotkey)].title);
}

QString keyEquivalentDisplay(NooklingHotkey hotkey)
{
    return QString::fromUtf16(kInfo[int(hotkey)].keys);
}

HotkeyManager::HotkeyManager(KeyMonitor& keys, PetState& pet, SoundFXManager& sound, PomodoroManager& pomodoro,
                             QObject* parent)
    : QObject(parent), m_keys(keys), m_pet(pet), m_sound(sound), m_pomodoro(pomodoro)
{}

HotkeyManager::~HotkeyManager()
{
    // Only what start() installed is removed, so a manager that never started leaves another
    // owner's local filter in place.
    if (m_globalMonitor)
        disconnect(m_globalMonitor);
    if (m_localMonitor)
        m_keys.setLocalKeyFilter({});
}

void HotkeyManager::setIsMonitoring(bool value)
{
    publish(this, m_isMonitoring, value);
}

void HotkeyManager::start()
{
    if (m_isMonitoring)
        return;
    setIsMonitoring(true);
    m_globalMonitor = connect(&m_keys, &KeyMonitor::keyPressed, this, &HotkeyManager::handleKeyEvent);
    m_keys.setLocalKeyFilter(
        [self = QPointer(this)](const KeyPress& key) { return self && self->handleLocalKey(key); });
    m_localMonitor = true;
}

void HotkeyManager::stop()
{
    if (m_globalMonitor) {
        disconnect(m_globalMonitor);
        m_globalMonitor = {};
    }
    if (m_localMonitor) {
        m_keys.setLocalKeyFilter({});
        m_localMonitor = false;
    }
    setIsMonitoring(false);
}

std::optional<NooklingHotkey> HotkeyManager::identifyHotkey(quint32 keyCode, Qt::KeyboardModifiers modifiers)
{
    // Only Alt is tested, so extra modifiers still match: Alt+Shift+D is summonPet.
    if (!modifiers.testFlag(Qt::AltModifier))
        return std::nullopt;
    switch (keyCode) {
    case keyCodeD:
        return NooklingHotkey::summonPet;
    case keyCodeH:
        return NooklingHotkey::toggleHUD;
    case keyCodeP:
        return NooklingHotkey::togglePomodoro;
    default:
        return std::nullopt;
    }
}

std::optional<NooklingHotkey> HotkeyManager::identifyHotkey(const KeyPress& key)
{
    return identifyHotkey(key.keycode, key.modifiers);
}

void HotkeyManager::handleKeyEvent(const KeyPress& key)
{
    const std::optional<NooklingHotkey> hotkey = identifyHotkey(key);
    if (!hotkey || key.isAutoRepeat)
        return;
    // Posted rather than called, so the action runs after the monitor's delivery returns.
    // Auto-repeats are dropped above, so holding Alt+P toggles focus once.
    QMetaObject::invokeMethod(
        this, [this, h = *hotkey] { executeHotkey(h); }, Qt::QueuedConnection);
}

// With the switch off the key is not ours: it passes through to the window. A held key's repeats are
// swallowed without running again.
bool HotkeyManager::handleLocalKey(const KeyPress& key)
{
    const std::optional<NooklingHotkey> hotkey = identifyHotkey(key);
    if (!hotkey || !m_pet.isGlobalHotkeysEnabled())
        return false;
    if (!key.isAutoRepeat)
        executeHotkey(*hotkey);
    return true;
}

void HotkeyManager::executeHotkey(NooklingHotkey hotkey)
{
    // Both the posted path and the direct path end here, so the switch is read when the action
    // runs; turning it off between a press and its posted run stops the action.
    if (!m_pet.isGlobalHotkeysEnabled())
        return;
    m_sound.playPop();
    // The observer hears the hotkey after the pop and before the action, even when the action
    // below is unset.
    if (onHotkeyTriggered)
        onHotkeyTriggered(hotkey);
    switch (hotkey) {
    case NooklingHotkey::summonPet:
        if (m_windowActions.summonToCursor)
            m_windowActions.summonToCursor();
        break;
    case NooklingHotkey::toggleHUD:
        if (m_windowActions.toggleHUD)
            m_windowActions.toggleHUD();
        break;
    case NooklingHotkey::togglePomodoro:
        m_pomodoro.toggle();
        break;
    }
}
