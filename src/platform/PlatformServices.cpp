#include "PlatformServices.h"

#include "platform/InputIdleTimes.h"
#include "platform/PanelWindowHints.h"
#include "platform/qt/QtScreenGeometry.h"
#include "platform/x11/X11PanelWindowHints.h"
#include "platform/x11/X11RawInput.h"

#include <QGuiApplication>

namespace {

InputActivity* makeInputActivity()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return new UnknownInputActivity;
    std::unique_ptr<X11RawInput> source = X11RawInput::open();
    if (!source)
        return new UnknownInputActivity;
    auto* times = new InputIdleTimes;
    // The source lives as long as the process, like the tracker it feeds.
    X11RawInput* raw = source.release();
    QObject::connect(raw, &X11RawInput::pointerMoved, raw, [times] { times->notePointerMoved(); });
    QObject::connect(raw, &X11RawInput::keyPressed, raw, [times] { times->noteKeyPressed(); });
    return times;
}

PanelWindowHints* makePanelWindowHints()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<X11PanelWindowHints> hints = X11PanelWindowHints::open())
            return hints.release();
    return new NoPanelWindowHints;
}

} // namespace

ScreenGeometry& PlatformServices::screenGeometry()
{
    static auto* instance = new QtScreenGeometry;
    return *instance;
}

InputActivity& PlatformServices::inputActivity()
{
    static InputActivity* instance = makeInputActivity();
    return *instance;
}

PanelWindowHints& PlatformServices::panelWindowHints()
{
    static PanelWindowHints* instance = makePanelWindowHints();
    return *instance;
}
