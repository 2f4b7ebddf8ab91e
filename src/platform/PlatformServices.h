#pragma once

class InputActivity;
class PanelWindowHints;
class ScreenGeometry;

// Chooses each capability's implementation once, on first use, with a fallback where the backend is
// missing. Main thread only; needs a QGuiApplication.
namespace PlatformServices {

ScreenGeometry& screenGeometry();
// XInput2 raw events when Qt runs on X11 (XWayland included); otherwise no idle time is known.
InputActivity& inputActivity();
// EWMH hints through Qt's X connection on X11; otherwise nothing to ask.
PanelWindowHints& panelWindowHints();

} // namespace PlatformServices
