#pragma once

#include <memory>

class ActiveApplicationWatcher;
class Appearance;
class Clock;
class InputActivity;
class KeyMonitor;
class MusicEventSource;
class PanelWindowHints;
class PanelWindowSystem;
class ScreenGeometry;
class SoundFXProviding;
class X11RawInput;

// Chooses each capability's implementation once, with a fallback where the backend is missing, and owns
// them. Built by the application's composition root; main thread only; needs a QGuiApplication.
class PlatformServices
{
public:
    explicit PlatformServices(const Clock& clock);
    ~PlatformServices();

    // Qt's screens; with raw input, the pointer is asked for only after it moved.
    ScreenGeometry& screenGeometry() { return *m_screen; }
    // XInput2 raw events when Qt runs on X11 (XWayland included); otherwise no idle time is known.
    InputActivity& inputActivity() { return *m_input; }
    // EWMH hints through Qt's X connection on X11; otherwise nothing to ask.
    PanelWindowHints& panelWindowHints() { return *m_hints; }
    // Moves, shapes and expose events through xcb on X11; otherwise Qt does them.
    PanelWindowSystem& panelWindowSystem() { return *m_windowSystem; }
    // Not watched yet on this desktop: these never report, and sounds are silent.
    KeyMonitor& keyMonitor() { return *m_keys; }
    ActiveApplicationWatcher& activeApplicationWatcher() { return *m_applications; }
    MusicEventSource& musicEventSource() { return *m_music; }
    SoundFXProviding& soundFX() { return *m_sound; }
    // Light or dark, from the application palette.
    Appearance& appearance() { return *m_appearance; }

private:
    std::unique_ptr<ScreenGeometry> m_screen;
    std::unique_ptr<X11RawInput> m_rawInput;
    std::unique_ptr<InputActivity> m_input;
    std::unique_ptr<PanelWindowHints> m_hints;
    std::unique_ptr<PanelWindowSystem> m_windowSystem;
    std::unique_ptr<KeyMonitor> m_keys;
    std::unique_ptr<ActiveApplicationWatcher> m_applications;
    std::unique_ptr<MusicEventSource> m_music;
    std::unique_ptr<SoundFXProviding> m_sound;
    std::unique_ptr<Appearance> m_appearance;
};
