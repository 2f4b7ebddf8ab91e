#pragma once

#include <memory>

class ActiveApplicationWatcher;
class Appearance;
class CalendarProviding;
class Clock;
class CompositorWatcher;
class InputActivity;
class InputIdleTimes;
class KeyMonitor;
class KeyboardFocusReturn;
class LaunchAtLoginProviding;
class MotionGatedScreenGeometry;
class MusicEventSource;
class Notifier;
class PanelWindowHints;
class QSettings;
class PanelWindowSystem;
class PointerButtons;
class ScreenGeometry;
class SoundFXProviding;
class Timers;
class X11RawInput;

// Chooses each capability's implementation once, with a fallback where the backend is missing, and owns
// them. Building it opens no X connection and sends nothing on the session bus (Qt connects to the bus, once
// for the process, when it is first named): what watches the display or the bus does so from its start(), or
// for raw input from startRawInput(). Built by the application's composition root; main thread only; needs a
// QGuiApplication.
class PlatformServices
{
public:
    // Without timers and settings there is no calendar: it never has access.
    explicit PlatformServices(const Clock& clock);
    // The calendar over the user's iCalendar files and, when it is on the session bus, the desktop's calendar
    // store; the consent is kept in `settings`; both must outlive this.
    PlatformServices(const Clock& clock, Timers& timers, QSettings& settings);
    ~PlatformServices();

    // Raw pointer motion and key presses on X11 from now on, behind the idle times, the pointer's motion and
    // the key monitor; false where there are none. Stopping gives the three their answers without raw input.
    bool startRawInput();
    void stopRawInput();

    // Qt's screens; with raw input, the pointer is asked for only after it moved.
    ScreenGeometry& screenGeometry() { return *m_screen; }
    // XInput2 raw events when Qt runs on X11 (XWayland included) and raw input runs; otherwise no idle time is
    // known.
    InputActivity& inputActivity() { return *m_input; }
    // EWMH hints through Qt's X connection on X11; otherwise nothing to ask.
    PanelWindowHints& panelWindowHints() { return *m_hints; }
    // The compositing manager's selection through XFixes on X11; otherwise always composited.
    CompositorWatcher& compositorWatcher() { return *m_compositor; }
    // Moves, shapes and expose events through xcb on X11; otherwise Qt does them.
    PanelWindowSystem& panelWindowSystem() { return *m_windowSystem; }
    // The pointer's buttons as the X server has them now; otherwise unknown.
    PointerButtons& pointerButtons() { return *m_pointerButtons; }
    // Gives the keyboard back to the user's window through the window manager or the X server; otherwise
    // the keyboard stays where it is.
    KeyboardFocusReturn& keyboardFocusReturn() { return *m_keyboardFocusReturn; }
    // Key-downs from the XInput2 raw stream on X11 (Alt+D/H/P with their keys, others as bare key-downs) and
    // our own windows' keys through an event filter; otherwise nothing is reported.
    KeyMonitor& keyMonitor() { return *m_keys; }
    // The window manager's active window on X11; elsewhere no application is ever frontmost.
    ActiveApplicationWatcher& activeApplicationWatcher() { return *m_applications; }
    // The media players on the session bus (MPRIS); never reports without a bus.
    MusicEventSource& musicEventSource() { return *m_music; }
    // Our WAVs through Qt Multimedia; silent without an audio output.
    SoundFXProviding& soundFX() { return *m_sound; }
    // Light or dark: the settings portal's colour scheme, else the application palette.
    Appearance& appearance() { return *m_appearance; }
    CalendarProviding& calendarProvider() { return *m_calendar; }
    // The desktop's notification service over the session bus; nothing without a bus.
    Notifier& notifier() { return *m_notifier; }
    // An XDG autostart entry for this executable.
    LaunchAtLoginProviding& launchAtLogin() { return *m_launchAtLogin; }

private:
    // The pointer's buttons and the keyboard's return: X11's, else none.
    void openInputReturns();

    std::unique_ptr<ScreenGeometry> m_screen;
    std::unique_ptr<X11RawInput> m_rawInput;
    std::unique_ptr<InputActivity> m_input;
    // The idle times and the screen raw input feeds, when there is raw input; owned above.
    InputIdleTimes* m_idleTimes = nullptr;
    MotionGatedScreenGeometry* m_gatedScreen = nullptr;
    std::unique_ptr<PanelWindowHints> m_hints;
    std::unique_ptr<CompositorWatcher> m_compositor;
    std::unique_ptr<PanelWindowSystem> m_windowSystem;
    std::unique_ptr<PointerButtons> m_pointerButtons;
    std::unique_ptr<KeyboardFocusReturn> m_keyboardFocusReturn;
    std::unique_ptr<KeyMonitor> m_keys;
    std::unique_ptr<ActiveApplicationWatcher> m_applications;
    std::unique_ptr<MusicEventSource> m_music;
    std::unique_ptr<SoundFXProviding> m_sound;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<CalendarProviding> m_calendar;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<LaunchAtLoginProviding> m_launchAtLogin;
};
