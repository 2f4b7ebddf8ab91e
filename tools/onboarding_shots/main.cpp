// Shows the onboarding window on the current X display over a picture of a desktop and writes one sheet of
// screenshots: every species in English and Indonesian, and in the dark appearance. Or measures how long a
// request takes to paint the window's first frame, and the CPU the animated preview costs beside the pet.
//
//   onboarding_shots --out sheet.png [--heading TEXT]
//   onboarding_shots --measure SECONDS
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/ActivityMonitor.h"
#include "engine/ActivityPrompts.h"
#include "engine/BreathingEngine.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/EventPrompts.h"
#include "engine/MovementEngine.h"
#include "engine/ParticleEmitting.h"
#include "engine/PetInteractions.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/UrlOpening.h"
#include "engine/WellnessPrompts.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/Appearance.h"
#include "platform/PanelWindowHints.h"
#include "platform/PlatformServices.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/puppet/DisplayTicker.h"
#include "window/OnboardingWindowController.h"
#include "window/PetPanel.h"
#include "window/WindowController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Light or dark as the sheet asks, whatever the desktop says.
class ChosenAppearance final : public Appearance
{
public:
    // The shown appearance comes from this flag alone and never from the desktop, so each row of
    // the sheet decides light or dark.
    bool isDark() const override { return m_dark; }
    void setDark(bool dark)
    {
        // Emits only on a real change: the first light row calls setDark(false) on a flag that is
        // already false and emits nothing, and the dark row emits isDarkChanged(true) once.
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT isDarkChanged(dark);
    }

private:
    // Starts light, matching the first row of the sheet.
    bool m_dark = false;
};

// Swallows every URL, so the meeting-link opener in the graph can never launch a browser during a
// run.
class NoUrls final : public UrlOpening
{
public:
    void openUrl(const QUrl&) override {}
};

// A stand-in desktop behind the window, so that what shows through the glass can be judged.
class Wallpaper : public QWidget
{
public:
    // Has no parent and stays on the bottom, so it sits under the onboarding window like a
    // desktop.
    Wallpaper() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs diagonally from the top-left corner to the bottom-right corner of the
        // widget.
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0x2b, 0x5f, 0x8c));
        sky.setColorAt(0.55, QColor(0x6a, 0x9f, 0x6e));
        sky.setColorAt(1, QColor(0xd9, 0x8c, 0x3f));
        p.fillRect(rect(), sky);
        // Stripes and discs that the card's translucency and corners can be checked against.
        for (int x = -height(); x < width(); x += 60) {
            // Each stripe runs at 45 degrees from (x, 0) to (x + height, height). Starting at x =
            // -height lets the first stripes still cross the lower-left corner: on a 1080-high
            // screen the first runs from x = -1080 to x = 0, then one every 60 px.
            p.setPen(QPen(QColor(255, 255, 255, 40), 14));
            p.drawLine(x, 0, x + height(), height());
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 235, 120, 160));
        // Two translucent discs, of radius 180 and 220, placed at fractions of the widget size so
        // they land in the same relative spots on any screen.
        p.drawEllipse(QPointF(width() * 0.3, height() * 0.3), 180, 180);
        p.setBrush(QColor(30, 20, 60, 150));
        p.drawEllipse(QPointF(width() * 0.68, height() * 0.72), 220, 220);
    }
};

// Adds user and system time for the whole process, seconds and microseconds summed separately. The
// difference of two calls gives the CPU spent between them.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a nested event loop instead of sleeping, so timers, paints and the display ticker keep
// working during the wait. It returns once the single-shot timer quits the loop.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The pet window's graph and the onboarding controller over the real platform, like the application's.
struct Graph
{
    // The puppets are loaded once here, so both the measuring and the screenshot paths find the
    // rigs already in memory. The random source gets the fixed seed 7.
    Graph()
        : platform(Clock::system()), pet(PetState::Params{.hasCompletedOnboarding = true}), random(7),
          puppets(PuppetRegistry::defaultSearchRoots(), LocalizationManager::shared())
    {
        puppets.loadAllPuppets();
    }

    // Bundles references to Graph's members, so the sources are only valid while this Graph lives.
    PuppetSources puppetSources()
    {
        return {puppets, ticker, Clock::system(), appearance, movement, pomodoro, music, stretch, activity};
    }

    // Members are built in declaration order, and later ones take earlier ones by reference. For
    // example, movement needs music, emitter, random and timers, which are all declared above it.
    // Moving a member below one that uses it would hand out an object that is not yet constructed.
    PlatformServices platform;
    PetState pet;
    QtTimers timers;
    SeededRandom random;
    ChosenAppearance appearance;
    SpriteRegistry sprites;
    PuppetRegistry puppets;
    StorageService storage{UserDefaults::settings()};
    ParticleManager particles{random};
    ParticleManagerEmitter emitter{particles};
    SoundFXManager sound{platform.soundFX(), pet};
    MusicMonitor music{platform.musicEventSource()};
    MovementEngine movement{platform.screenGeometry(), platform.inputActivity(), emitter, random, timers, music, pet};
    DisplayTicker ticker{timers};
    PetUIViewModel uiModel;
    PetInteractions interactions{pet, movement, sound, particles, timers};
    DialogueEngine dialogue{Clock::system(), timers, sound, movement, particles};
    DailySummaryManager summary{pet, storage, dialogue, sound, particles, Clock::system(), timers};
    WellnessTracker wellness{pet, summary, sound, UserDefaults::settings(), Clock::system()};
    StretchEngine stretch{timers, sound, wellness, movement, particles, dialogue, LocalizationManager::shared()};
    // Not started: it raises no alerts here.
    CalendarManager calendar{platform.calendarProvider(), Clock::system(), timers, UserDefaults::settings()};
    NoUrls urls;
    MeetingLinkOpener meetingLinks{urls};
    EventPrompts prompts{dialogue,        wellness, summary,  pet,          movement,
                         particles,       sound,    calendar, meetingLinks, LocalizationManager::shared(),
                         Clock::system(), timers};
    // Declared after prompts, which it takes by reference.
    PomodoroManager pomodoro{movement, summary, sound, prompts, platform.notifier(), timers};
    WellnessPrompts wellnessPrompts{dialogue, wellness,  pet, movement, particles, sound, stretch,
                                    LocalizationManager::shared(), timers};
    WellnessActivityPrompts activityPrompts{wellnessPrompts, dialogue};
    ActivityMonitor activity{platform.keyMonitor(), platform.activeApplicationWatcher(), movement, particles,
                             activityPrompts, pet, LocalizationManager::shared(), random, timers};
    HUDViewModel hudModel;
    BreathingEngine breathing{timers, sound, pet, summary, dialogue};
    LaunchAtLoginManager launchAtLogin{platform.launchAtLogin()};
};

// Builds the pet window as the application does, starts movement and sets up the onboarding
// controller. It then prints CPU use for three phases and first-frame timings for two onboarding
// requests. It always returns 0.
int measure(Graph& graph, double seconds)
{
    WindowController windows(
        graph.platform.screenGeometry(), graph.platform.panelWindowHints(), graph.platform.compositorWatcher(),
        graph.platform.panelWindowSystem(), graph.movement, graph.interactions, graph.dialogue,
        {graph.puppetSources(), graph.uiModel, graph.particles, graph.sprites, graph.platform.pointerButtons()},
        {graph.dialogue, graph.pomodoro, graph.stretch, graph.activity, LocalizationManager::shared(),
         graph.appearance},
        HUDSources{graph.hudModel,
                   LocalizationManager::shared(),
                   graph.appearance,
                   graph.puppets,
                   graph.wellness,
                   graph.wellnessPrompts,
                   graph.stretch,
                   graph.movement,
                   graph.particles,
                   graph.timers,
                   graph.random,
                   graph.pomodoro,
                   graph.breathing,
                   graph.calendar,
                   graph.summary,
                   graph.meetingLinks,
                   Clock::system(),
                   graph.storage,
                   graph.launchAtLogin,
                   graph.sound,
                   graph.platform.keyboardFocusReturn()});
    // The pet window is set up before movement starts, so the window already exists when the pet
    // begins to move.
    windows.setup(graph.pet);
    graph.movement.start();
    OnboardingWindowController onboarding({graph.puppetSources(), LocalizationManager::shared(), graph.random},
                                          graph.storage, graph.platform.screenGeometry(),
                                          graph.platform.compositorWatcher());
    onboarding.setup(graph.pet);
    // Lets the start-up work of the first second finish before anything is timed.
    pause(1000);

    // Counts display ticks as preview frames for the length of one interval. The handler captures
    // the local counter by reference, so it is disconnected before the lambda returns. Otherwise
    // ticks in later phases would write to a counter that no longer exists.
    auto cpuOver = [&](const char* what) {
        int ticks = 0;
        const auto connection = QObject::connect(&graph.ticker, &DisplayTicker::tick, [&] { ++ticks; });
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        pause(int(seconds * 1000));
        const double cpu = cpuSeconds() - cpu0;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        QObject::disconnect(connection);
        // Percentage of one core is CPU over wall time: for example 0.300 s of CPU in 10.00 s
        // prints 3.00 %.
        std::printf("%-34s CPU %.3f s in %.2f s = %5.2f %% of one core (%d preview frames)\n", what, cpu, elapsed,
                    100.0 * cpu / elapsed, ticks);
    };

    // The request's first frame: from the call to the end of the turn that painted the window.
    QElapsedTimer request;
    // -1 marks "not seen"; if no paint arrives within the pause, -1.0 is printed.
    double firstPaint = -1;
    double firstFrame = -1;
    double built = -1;
    // Reports the first Paint event only, then clears its callback so later repaints cannot
    // overwrite the time. It returns false so the paint still reaches the window.
    struct PaintWatch : QObject
    {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && onPaint) {
                onPaint();
                onPaint = nullptr;
            }
            return false;
        }
    } watch;
    // The first timestamp is taken when the paint event reaches the filter. The zero-delay timer
    // runs only after the current event-loop turn finishes, so the second timestamp marks the end
    // of the turn that painted the window.
    watch.onPaint = [&] {
        firstPaint = double(request.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, [&] { firstFrame = double(request.nsecsElapsed()) / 1e6; });
    };

    // The pet alone is measured first, as the baseline for the preview's cost.
    cpuOver("pet alone:");
    request.start();
    onboarding.showOnboarding(nullptr);
    // This covers only the synchronous work inside showOnboarding: building and showing the
    // window.
    built = double(request.nsecsElapsed()) / 1e6;
    // The filter is installed after the call returns, so only a paint delivered later through the
    // event loop is timed.
    onboarding.window()->installEventFilter(&watch);
    pause(1000);
    std::printf("first request: window built and shown %.1f ms, painting began %.1f ms, first frame done %.1f ms\n",
                built, firstPaint, firstFrame);
    cpuOver("pet + onboarding preview:");
    // Closing and waiting half a second before the third reading shows whether the preview's CPU
    // goes away with the window.
    onboarding.closeOnboarding();
    pause(500);
    cpuOver("pet alone again:");

    // A second request builds a new window with everything warm.
    firstPaint = firstFrame = -1;
    // The callback is set again because the filter cleared it after the first request's paint.
    watch.onPaint = [&] {
        firstPaint = double(request.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, [&] { firstFrame = double(request.nsecsElapsed()) / 1e6; });
    };
    // restart resets the timer to zero, so the second request is timed from its own call.
    request.restart();
    onboarding.showOnboarding(nullptr);
    built = double(request.nsecsElapsed()) / 1e6;
    // The second request builds a new window, so the filter has to be installed on that window as
    // well.
    onboarding.window()->installEventFilter(&watch);
    pause(500);
    std::printf("second request: window built and shown %.1f ms, painting began %.1f ms, first frame done %.1f ms\n",
                built, firstPaint, firstFrame);
    return 0;
}

int shoot(Graph& graph, const QString& out, const QString& title)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    Wallpaper wallpaper;
    // The wallpaper covers the primary screen, and the 500 ms pause gives it time to be mapped and
    // painted before the onboarding window appears.
    wallpaper.setGeometry(screen->geometry());
    wallpaper.show();
    pause(500);

    LocalizationManager& localization = LocalizationManager::shared();
    OnboardingWindowController onboarding({graph.puppetSources(), localization, graph.random}, graph.storage,
                                          graph.platform.screenGeometry(), graph.platform.compositorWatcher());
    // Graph's constructor marked onboarding as completed; the flag is cleared here, before setup
    // is given the pet.
    graph.pet.setHasCompletedOnboarding(false);
    onboarding.setup(graph.pet);
    onboarding.showOnboarding(nullptr);
    pause(800);

    struct Row
    {
        const char* label;
        AppLanguage language;
        bool dark;
    };
    // The loop below runs exactly three rows, one for each entry here.
    const Row rows[] = {{"English", AppLanguage::en, false},
                        {"Bahasa Indonesia", AppLanguage::id, false},
                        {"English, dark appearance", AppLanguage::en, true}};
    constexpr int margin = 24;
    constexpr int header = 40;
    constexpr int rowLabel = 28;
    // Each cell is the onboarding view plus a 24 px margin on every side, so 48 px wider and
    // taller than the view. The margin lets the window's edges and shadow show against the
    // wallpaper.
    const QSize cell(OnboardingView::screenWidth + 2 * margin, OnboardingView::screenHeight + 2 * margin);
    // One column per species. The height is the 40 px header plus three rows of a 28 px label and
    // a cell: with a cell h high, 40 + 3 × (28 + h).
    QImage sheet(QSize(int(kAllPetSpecies.size()) * cell.width(), header + 3 * (rowLabel + cell.height())),
                 QImage::Format_RGB32);
    sheet.fill(QColor(0x22, 0x24, 0x28));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The title sits 12 px in from the left, centred vertically in the header band.
    painter.drawText(QRect(12, 0, sheet.width(), header), Qt::AlignVCenter, title);
    font.setPixelSize(15);
    painter.setFont(font);

    for (int r = 0; r < 3; ++r) {
        const Row& row = rows[r];
        // Row r starts below the header and r earlier rows: row 1 starts at 40 + 28 + cell height.
        const int top = header + r * (rowLabel + cell.height());
        painter.setPen(QColor(220, 220, 220));
        painter.drawText(QRect(12, top, sheet.width(), rowLabel), Qt::AlignVCenter, QString::fromUtf8(row.label));
        // Appearance and language are set once per row, before any species is selected.
        graph.appearance.setDark(row.dark);
        localization.setCurrentLanguage(row.language);
        for (std::size_t s = 0; s < kAllPetSpecies.size(); ++s) {
            // The window is looked up again for every shot. If it is gone, the tool returns 1 and
            // no sheet is written.
            OnboardingView* window = onboarding.window();
            if (!window)
                return 1;
            window->viewModel().selectSpecies(kAllPetSpecies[s]);
            pause(700); // the colour's spring settles
            const QRect frame = window->frameGeometry();
            // Grabbing from window 0 copies the screen itself, so the shot includes the wallpaper.
            // The region starts one margin above and left of the frame and is exactly one cell in
            // size.
            const QPixmap shot = screen->grabWindow(0, frame.x() - margin, frame.y() - margin, cell.width(),
                                                    cell.height());
            // Species s lands in column s, under the row's label.
            painter.drawPixmap(int(s) * cell.width(), top + rowLabel, shot);
        }
    }
    painter.end();
    if (!sheet.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}

} // namespace

// The QApplication must exist before any widget. process() handles --help and bad options itself.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"out", "PNG sheet to write.", "file"},
                       {"heading", "Title line of the sheet.", "text", "Onboarding"},
                       {"measure", "Measure the first frame and the preview's CPU over this many seconds.",
                        "seconds"}});
    parser.process(app);

    Graph graph;
    // --measure takes precedence over --out and --heading. A value that is not a number converts
    // to 0 seconds.
    if (parser.isSet("measure"))
        return measure(graph, parser.value("measure").toDouble());
    // An empty --out falls back to onboarding.png; --heading defaults to "Onboarding".
    return shoot(graph, parser.value("out").isEmpty() ? QStringLiteral("onboarding.png") : parser.value("out"),
                 parser.value("heading"));
}
