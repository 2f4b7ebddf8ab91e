#pragma once

#include <memory>

class Clock;
class InputActivity;
class PanelWindowHints;
class ScreenGeometry;
class X11RawInput;

// Chooses each capability's implementation once, with a fallback where the backend is missing, and owns
// them. Built by the application's composition root; main thread only; needs a QGuiApplication.
class PlatformServices
{
public:
    explicit PlatformServices(const Clock& clock);
    ~PlatformServices();

    ScreenGeometry& screenGeometry() { return *m_screen; }
    // XInput2 raw events when Qt runs on X11 (XWayland included); otherwise no idle time is known.
    InputActivity& inputActivity() { return *m_input; }
    // EWMH hints through Qt's X connection on X11; otherwise nothing to ask.
    PanelWindowHints& panelWindowHints() { return *m_hints; }

private:
    std::unique_ptr<ScreenGeometry> m_screen;
    std::unique_ptr<X11RawInput> m_rawInput;
    std::unique_ptr<InputActivity> m_input;
    std::unique_ptr<PanelWindowHints> m_hints;
};
