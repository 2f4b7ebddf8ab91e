#include "AppDelegate.h"

#include "core/persistence/ProcessSafety.h"
#include "core/persistence/StorageService.h"
#include "graphics/atlas/TesseloAtlasEngine.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignals.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

struct Options
{
    QStringList urls;
    QString screenshotPath;
    double screenshotAfter = 4.0;
    bool quitAfterLaunch = false;
};

void printUsage()
{
    std::puts("Usage: nookling [nookling:URL ...] [--screenshot FILE [--after SECONDS]] [--quit-after-launch]");
}

Options parseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--screenshot" && i + 1 < argc) {
            options.screenshotPath = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == u"--after" && i + 1 < argc) {
            options.screenshotAfter = std::atof(argv[++i]);
        } else if (arg == u"--quit-after-launch") {
            options.quitAfterLaunch = true;
        } else if (arg == u"--help" || arg == u"-h") {
            printUsage();
            std::exit(0);
        } else if (!arg.startsWith(u'-')) {
            options.urls.append(arg);
        }
    }
    return options;
}

bool hasEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Nookling needs X11 (natively or through XWayland) to place its windows and watch input.
// Returns false when no display can be reached.
bool choosePlatform()
{
    if (hasEnv("QT_QPA_PLATFORM"))
        return true;
    if (hasEnv("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    return hasEnv("WAYLAND_DISPLAY");
}

// glibc raises its limits for large blocks after the first one is freed: later pictures (a panel drawn off
// screen, a shadow) then come from the heap, and their pages stay with the process once freed. Fixed at
// glibc's starting values, large blocks keep pages of their own that go back when freed, and a free heap top
// is given back. The few threads Qt starts (painting helpers, the X connection, the bus) allocate little and
// seldom, so they share the one heap rather than keeping a half-empty one each. Values the user set through
// the environment are kept.
void fixAllocatorLimits()
{
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 128 * 1024;
    if (!hasEnv("MALLOC_MMAP_THRESHOLD_"))
        mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    if (!hasEnv("MALLOC_TRIM_THRESHOLD_"))
        mallopt(M_TRIM_THRESHOLD, kLargeBlock);
    if (!hasEnv("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    fixAllocatorLimits();
    ignoreFileSizeSignal();
    const Options options = parseArguments(argc, argv);

    // A later launch hands its URLs to the running Nookling (none: asks it to show itself) and leaves. One
    // that can do neither starts no second pet.
    SingleInstance instance;
    switch (instance.claim(options.urls)) {
    case SingleInstance::Launch::first:
        break;
    case SingleInstance::Launch::handedOver:
        return 0;
    case SingleInstance::Launch::failed:
        std::fprintf(stderr, "Nookling did not start: %s. Nothing was handed over.\n",
                     qPrintable(instance.errorString()));
        return 1;
    }

    if (!choosePlatform()) {
        std::fputs("Nookling needs a graphical desktop, and no display was found (DISPLAY is not set).\n"
                   "On a machine without a screen, run it under Xvfb and save what it shows:\n"
                   "  scripts/run-headless.sh pet.png\n",
                   stderr);
        return 2;
    }

    // Window images go to the X server through shared memory, Qt's default: sent over the X socket instead
    // they wake the app less, but the X server then copies every frame, and the desktop as a whole (app,
    // X server, window manager, compositor) spends as much or more. QT_XCB_NO_MITSHM=1 turns it off; Qt
    // would take any value so, and "0" keeps it on.
    if (const char* noShm = std::getenv("QT_XCB_NO_MITSHM"); noShm && std::strcmp(noShm, "0") == 0)
        qunsetenv("QT_XCB_NO_MITSHM");
    QApplication app(argc, argv);
    // No picture the pet can show needs more: a hostile file costs at most this much to refuse.
    QImageReader::setAllocationLimit(TesseloAtlasEngine::imageAllocationLimitMegabytes);
    QApplication::setApplicationName(QStringLiteral("Nookling"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Before listening: whoever finds this instance may also stop it. Its launch comes first even then, as
    // the event loop delivers the queued launch before the signal's notice.
    UnixSignals::quitOnTermination(&app);
    // Before the delegate opens the settings store.
    StorageService::removeLeftovers();
    AppDelegate delegate;
    if (!instance.listen())
        std::fprintf(stderr, "Nookling cannot receive links from later launches: %s\n",
                     qPrintable(instance.errorString()));
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::handleURLEvents);
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::handleReopen);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);

    QTimer::singleShot(0, &delegate, [&] {
        delegate.applicationDidFinishLaunching();
        delegate.handleURLEvents(options.urls);
        if (options.quitAfterLaunch)
            QCoreApplication::quit();
    });

    if (!options.screenshotPath.isEmpty()) {
        QTimer::singleShot(int(options.screenshotAfter * 1000), &app, [&options] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const bool saved = screen && screen->grabWindow(0).save(options.screenshotPath);
            std::printf(saved ? "Screenshot written to %s\n" : "Could not write the screenshot %s\n",
                        qPrintable(options.screenshotPath));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

    const int status = app.exec();
    // The server's socket notifier goes while the application object is still there.
    instance.stopListening();
    // The pet is saved. A picture still being decoded is abandoned: the process ends here, before the
    // application and the image plugins the decoder is using are torn down under it.
    if (TesseloAtlasEngine::backgroundReadsRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
