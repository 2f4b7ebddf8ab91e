#include "PlatformServices.h"

#include "platform/ActiveApplicationWatcher.h"
#include "platform/CalendarProviding.h"
#include "platform/CombinedCalendarProvider.h"
#include "platform/CompositorWatcher.h"
#include "platform/calendar/IcsCalendarProvider.h"
#include "platform/InputIdleTimes.h"
#include "platform/KeyMonitor.h"
#include "platform/KeyboardFocusReturn.h"
#include "platform/LaunchAtLoginProviding.h"
#include "platform/ModuleFolders.h"
#include "platform/ModuleSoundFXProvider.h"
#include "platform/MotionGatedScreenGeometry.h"
#include "platform/MusicEventSource.h"
#include "platform/Notifier.h"
#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "platform/PointerButtons.h"
#include "platform/SoundFXProviding.h"
#include "platform/XdgAutostartLogin.h"
#include "platform/dbus/FreedesktopNotifier.h"
#include "platform/dbus/MprisMusicEventSource.h"
#include "platform/dbus/PortalAppearance.h"
#include "platform/eds/EdsCalendarProvider.h"
#include "platform/eds/EdsStoreModule.h"
#include "platform/qt/PaletteAppearance.h"
#include "platform/qt/QtScreenGeometry.h"
#include "platform/x11/X11ActiveApplicationWatcher.h"
#include "platform/x11/X11CompositorWatcher.h"
#include "platform/x11/X11KeyMonitor.h"
#include "platform/x11/X11KeyboardFocusReturn.h"
#include "platform/x11/X11PanelWindowHints.h"
#include "platform/x11/X11PanelWindowSystem.h"
#include "platform/x11/X11PointerButtons.h"
#include "platform/x11/X11RawInput.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {

// How long launch may wait for the session bus to say whether the calendar store is there.
constexpr int kStoreLookupMs = 1000;

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

PlatformServices::PlatformServices(const Clock& clock)
{
    // Raw input connects at startRawInput(); until then the pointer is asked for every time and no idle time
    // is known.
    if (isX11()) {
        m_rawInput = std::make_unique<X11RawInput>();
        auto times = std::make_unique<InputIdleTimes>(clock);
        m_idleTimes = times.get();
        QObject::connect(m_rawInput.get(), &X11RawInput::pointerMoved, m_rawInput.get(),
                         [t = m_idleTimes] { t->notePointerMoved(); });
        QObject::connect(m_rawInput.get(), &X11RawInput::keyPressed, m_rawInput.get(),
                         [t = m_idleTimes] { t->noteKeyPressed(); });
        m_input = std::move(times);

        auto screen = std::make_unique<MotionGatedScreenGeometry>(std::make_unique<QtScreenGeometry>());
        m_gatedScreen = screen.get();
        QObject::connect(m_rawInput.get(), &X11RawInput::pointerPositionChanged, m_rawInput.get(),
                         [s = m_gatedScreen] { s->notePointerMoved(); });
        m_screen = std::move(screen);
    } else {
        m_input = std::make_unique<UnknownInputActivity>();
        // Without raw motion nothing says when the pointer moved: it is asked for every time.
        m_screen = std::make_unique<QtScreenGeometry>();
    }

    if (isX11()) {
        m_hints = X11PanelWindowHints::open();
        m_windowSystem = X11PanelWindowSystem::open();
        m_compositor = std::make_unique<X11CompositorWatcher>();
    }
    if (!m_hints)
        m_hints = std::make_unique<NoPanelWindowHints>();
    if (!m_windowSystem)
        m_windowSystem = std::make_unique<NoPanelWindowSystem>();
    if (!m_compositor)
        m_compositor = std::make_unique<NoCompositorWatcher>();
    openInputReturns();

    if (m_rawInput)
        m_keys = std::make_unique<X11KeyMonitor>(*m_rawInput);
    else
        m_keys = std::make_unique<NoKeyMonitor>();
    if (isX11())
        m_applications = std::make_unique<X11ActiveApplicationWatcher>();
    else
        m_applications = std::make_unique<NoActiveApplicationWatcher>();
    // The media players on the session bus; none without a bus.
    if (QDBusConnection::sessionBus().isConnected())
        m_music = std::make_unique<MprisMusicEventSource>(QDBusConnection::sessionBus());
    else
        m_music = std::make_unique<NoMusicEventSource>();
    // Loads nothing, not even the audio libraries, until the first sound is asked for.
    m_sound = std::make_unique<ModuleSoundFXProvider>();
    // The desktop's colour-scheme setting when a settings portal answers; the palette decides otherwise
    // (and where the portal has no preference).
    if (QDBusConnection::sessionBus().isConnected())
        m_appearance =
            std::make_unique<PortalAppearance>(QDBusConnection::sessionBus(), std::make_unique<PaletteAppearance>());
    else
        m_appearance = std::make_unique<PaletteAppearance>();
    m_calendar = std::make_unique<NoCalendarProvider>();
    if (QDBusConnection::sessionBus().isConnected())
        m_notifier = std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus());
    else
        m_notifier = std::make_unique<NoNotifier>();
    m_launchAtLogin =
        std::make_unique<XdgAutostartLogin>(XdgAutostartLogin::forUser(QCoreApplication::applicationFilePath()));
}

void PlatformServices::openInputReturns()
{
    if (isX11()) {
        m_pointerButtons = X11PointerButtons::open();
        m_keyboardFocusReturn = X11KeyboardFocusReturn::open();
    }
    if (!m_pointerButtons)
        m_pointerButtons = std::make_unique<NoPointerButtons>();
    if (!m_keyboardFocusReturn)
        m_keyboardFocusReturn = std::make_unique<NoKeyboardFocusReturn>();
}

PlatformServices::PlatformServices(const Clock& clock, Timers& timers, QSettings& settings) : PlatformServices(clock)
{
    // Where the desktop's calendar store runs, or can be started, it is read beside the files (its events
    // first, so one it serves from its own files is listed once, with its calendar's name and colour). The bus
    // is asked whether it is there when the store first connects, not now.
    if (!QDBusConnection::sessionBus().isConnected()) {
        m_calendar = std::make_unique<IcsCalendarProvider>(clock, timers, settings);
        return;
    }
    EdsCalendarProvider::Options options;
    options.consentKey = IcsCalendarProvider::consentKey();
    options.findStore = [](std::function<void(bool)> answer) {
        EdsCalendarProvider::findStoreOnBus(QDBusConnection::sessionBus(), kStoreLookupMs,
                                            QCoreApplication::instance(), std::move(answer));
    };
    // The store's libraries (GLib, libecal) are loaded only once the user has connected the calendar.
    options.openStore = [module = std::make_shared<EdsStoreModule>(nookModuleFolders())](EdsStore::Changed changed) {
        return module->open(std::move(changed));
    };
    auto store = std::make_unique<EdsCalendarProvider>(clock, timers, settings, options);
    // Evolution's own calendar folders are the store's: read from the files only while it is not connected.
    // The combined provider lets the files go before the store, so the store outlives this question.
    IcsCalendarProvider::Options fileOptions;
    fileOptions.collectionsReadElsewhere = [connected = store.get()] { return connected->isConnected(); };
    m_calendar = std::make_unique<CombinedCalendarProvider>(
        std::move(store), std::make_unique<IcsCalendarProvider>(clock, timers, settings, fileOptions));
}

bool PlatformServices::startRawInput()
{
    if (!m_rawInput || !m_rawInput->start())
        return false;
    m_idleTimes->start();
    m_gatedScreen->setMotionReported(true);
    return true;
}

void PlatformServices::stopRawInput()
{
    if (!m_rawInput)
        return;
    m_rawInput->stop();
    m_idleTimes->stop();
    m_gatedScreen->setMotionReported(false);
}

// The raw input source goes first: its handlers reach the idle tracker and the screen.
PlatformServices::~PlatformServices()
{
    m_keys.reset();
    m_rawInput.reset();
}
