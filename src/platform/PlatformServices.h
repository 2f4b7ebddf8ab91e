#pragma once

class InputActivity;
class ScreenGeometry;

// Chooses each capability's implementation once, on first use, with a fallback where the backend is
// missing. Main thread only; needs a QGuiApplication.
namespace PlatformServices {

ScreenGeometry& screenGeometry();
// XInput2 raw events when Qt runs on X11 (XWayland included); otherwise no idle time is known.
InputActivity& inputActivity();

} // namespace PlatformServices
