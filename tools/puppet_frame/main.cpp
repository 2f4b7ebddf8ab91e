// Renders a frame of the puppet view to a PNG, or shows it walking and reports the CPU it costs.
//
//   puppet_frame --out frame.png [--species cat|capybara|dragon|shadow] [--action walk] [--left]
//                [--category standard|coding|design|media|writing] [--toast] [--pet] [--dpr 2] [--zoom 4]
//                [--time SECONDS] [--rig-root DIR]
//   puppet_frame --cpu SECONDS [--action walk] ...     (needs a display, e.g. under xvfb-run)
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/ActivityMonitor.h"
#include "engine/ActivityPrompts.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/EventPrompts.h"
#include "engine/MovementEngine.h"
#include "engine/ParticleEmitting.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/UrlOpening.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/ActiveApplicationWatcher.h"
#include "platform/CalendarProviding.h"
#include "platform/InputActivity.h"
#include "platform/KeyMonitor.h"
#include "platform/MusicEventSource.h"
#include "platform/Notifier.h"
#include "platform/SoundFXProviding.h"
#include "platform/qt/PaletteAppearance.h"
#include "platform/qt/QtScreenGeometry.h"
#include "services/CalendarManager.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"
#include "ui/puppet/DisplayTicker.h"
#include "ui/puppet/PuppetPetView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

class FixedClock final : public Clock
{
public:
    // now() always returns this one instant, so every time-dependent choice in the view is pinned
    // to --time.
    explicit FixedClock(double t) : m_now(fromReferenceSeconds(t)) {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

// The frontmost application the command line names; it never changes.
class ScriptedApplication final : public ActiveApplicationWatcher
{
public:
    // Left empty, it reports that no application is frontmost.
    std::optional<ActiveApplication> application;
    std::optional<ActiveApplication> frontmostApplication() const override { return application; }
};

// Drops every reminder and dismissal, so the activity monitor can run without any prompt showing.
class NoActivityPrompts final : public ActivityPrompts
{
public:
    void triggerStandUpReminder(bool) override {}
    void triggerEyeRestReminder(bool) override {}
    void triggerPostureReminder(bool) override {}
    void triggerWristReliefReminder(bool) override {}
    void triggerHydrationReminder(bool) override {}
    void triggerPetHungry(bool) override {}
    void dismissPrompt() override {}
};

class NoUrls final : public UrlOpening
{
public:
    void openUrl(const QUrl&) override {}
};

// An application name that the activity monitor sorts into the category.
std::optional<QString> applicationFor(const QString& category)
{
    if (category == u"coding")
        return QStringLiteral("konsole");
    if (category == u"design")
        return QStringLiteral("krita");
    if (category == u"media")
        return QStringLiteral("vlc");
    if (category == u"writing")
        return QStringLiteral("gedit");
    if (category == u"standard")
        return QStringLiteral("files");
    return std::nullopt;
}

// Adds user and system time for the whole process; the difference of two calls is the CPU spent
// between them.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"out", "PNG to write.", "file"},
                       {"species", "cat, capybara, dragon or shadow.", "name", "cat"},
                       {"action", "The motion engine's action.", "action", "idle"},
                       {"left", "Face left."},
                       {"category", "Frontmost application category, through a scripted application.", "name"},
                       {"toast", "Toast a drink."},
                       {"pet", "Being petted."},
                       {"dpr", "Device pixel ratio of the image.", "ratio", "2"},
                       {"zoom", "Extra magnification for looking at it.", "factor", "3"},
                       {"time", "Seconds since 2001-01-01 UTC.", "seconds"},
                       {"rig-root", "Folder holding the species' rig folders (default: where the app looks).", "dir"},
                       {"cpu", "Show the view for this many seconds and report CPU use.", "seconds"},
                       {"props", "Draw the five props side by side instead (light, then dark below)."}});
    parser.process(app);

    // The species comes from --species and defaults to cat.
    PetState state(PetStateParams{decodePetSpecies(parser.value("species"))});
    // The engines the view reads, over platform pieces that never report; nothing speaks or sounds.
    QtTimers timers;
    SeededRandom random(1);
    QtScreenGeometry screen;
    UnknownInputActivity input;
    ParticleManager particles(random);
    ParticleManagerEmitter emitter(particles);
    NoMusicEventSource players;
    MusicMonitor music(players);
    MovementEngine movement(screen, input, emitter, random, timers, music, state);
    NoSoundFX soundFX;
    SoundFXManager sound(soundFX, state);
    LocalizationManager& localization = LocalizationManager::shared();
    DialogueEngine dialogue(Clock::system(), timers, sound, movement, particles);
    StorageService storage{UserDefaults::settings()};
    DailySummaryManager summary(state, storage, dialogue, sound, particles, Clock::system(), timers);
    WellnessTracker wellness(state, summary, sound, UserDefaults::settings(), Clock::system());
    StretchEngine stretch(timers, sound, wellness, movement, particles, dialogue, localization);
    NoCalendarProvider noCalendar;
    CalendarManager calendar(noCalendar, Clock::system(), timers, UserDefaults::settings());
    NoUrls urls;
    MeetingLinkOpener meetingLinks{urls};
    EventPrompts prompts(dialogue, wellness, summary, state, movement, particles, sound, calendar, meetingLinks,
                         localization, Clock::system(), timers);
    NoNotifier notifier;
    PomodoroManager pomodoro(movement, summary, sound, prompts, notifier, timers);
    NoKeyMonitor keys;
    ScriptedApplication applications;
    if (parser.isSet("category")) {
        const std::optional<QString> name = applicationFor(parser.value("category"));
        if (!name) {
            std::fprintf(stderr, "unknown category %s\n", qPrintable(parser.value("category")));
            return 1;
        }
        // The one name fills both fields of the scripted application.
        applications.application = ActiveApplication{name, name};
    }
    NoActivityPrompts activityPrompts;
    // Reads the scripted application at once; the category is published from the event loop.
    ActivityMonitor activity(keys, applications, movement, particles, activityPrompts, state, localization, random,
                             timers);
    // One pass of the event loop delivers the category the monitor published, before the view is
    // built and rendered.
    QCoreApplication::processEvents();
    DisplayTicker ticker(timers);
    // An unrecognised action string falls back to idle.
    movement.setCurrentAction(petActionFromRawValue(parser.value("action")).value_or(PetAction::idle));
    // The flip is set unless --left is given, so the default frame faces the opposite way from
    // --left.
    movement.setIsFlippedHorizontally(!parser.isSet("left"));
    movement.setIsToastingHydration(parser.isSet("toast"));
    movement.setIsBeingPet(parser.isSet("pet"));

    // --rig-root replaces the default search roots rather than adding to them.
    PuppetRegistry registry(parser.isSet("rig-root") ? QStringList{parser.value("rig-root")}
                                                     : PuppetRegistry::defaultSearchRoots(),
                            localization);
    registry.loadAllPuppets();

    // The fixed clock is owned until main returns, so the clock reference below stays valid.
    // Without --time, the system clock is used.
    std::unique_ptr<FixedClock> fixedClock;
    if (parser.isSet("time"))
        fixedClock = std::make_unique<FixedClock>(parser.value("time").toDouble());
    const Clock& clock = fixedClock ? *fixedClock : Clock::system();

    PaletteAppearance appearance;
    PuppetPetView view(state, {registry, ticker, clock, appearance, movement, pomodoro, music, stretch, activity});
    // The view's logical size matches the 140 × 140 image rendered below.
    view.resize(140, 140);

    if (parser.isSet("cpu")) {
        const double seconds = parser.value("cpu").toDouble();
        view.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        view.setAttribute(Qt::WA_TranslucentBackground);
        view.show();
        int frames = 0;
        QObject::connect(&ticker, &DisplayTicker::tick, [&] { ++frames; });
        // Sampling starts after 500 ms, and frames is reset to zero then, so start-up ticks are
        // not counted.
        QTimer::singleShot(500, [&] {
            const double cpuStart = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            frames = 0;
            // cpuStart and wall are copied because the outer lambda's locals end when it returns.
            // The frame counter and app live in main, so capturing them by reference holds until
            // app.exec() returns.
            QTimer::singleShot(int(seconds * 1000), [&, cpuStart, wall] {
                const double cpu = cpuSeconds() - cpuStart;
                const double elapsed = double(wall.elapsed()) / 1000.0;
                std::printf("%d ticks in %.2f s (%.1f a second); CPU %.3f s = %.2f %% of one core\n", frames, elapsed,
                            frames / elapsed, cpu, 100.0 * cpu / elapsed);
                app.quit();
            });
        });
        return app.exec();
    }

    // The zoom multiplies the ratio: the defaults 2 × 3 give 6, so the 140-point view becomes an
    // 840 × 840 pixel image.
    const double dpr = parser.value("dpr").toDouble() * parser.value("zoom").toDouble();
    QImage image;
    if (parser.isSet("props")) {
        // Five props side by side in 50-point cells, two rows high. The lower 50-point band is
        // filled dark.
        image = QImage(QSize(5 * 50, 2 * 50) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(QColor(235, 238, 245));
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 50, 250, 50), QColor(40, 42, 48));
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < kPuppetPropCount; ++i) {
                // Row 1 asks for the dark rendering. Each prop's rect is moved to the centre of
                // its cell: 25 + 50 × i across and 25 + 50 × row down.
                const PuppetPropImage prop = renderPuppetProp(PuppetProp(i), dpr, row == 1);
                painter.drawImage(prop.rect.translated(25 + 50 * i, 25 + 50 * row), prop.image);
            }
        }
    } else {
        image = QImage(QSize(140, 140) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(QColor(235, 238, 245));
        // The view paints at its logical size, and the image's device pixel ratio scales it up to
        // the full pixel size.
        view.render(&image);
    }
    // An empty --out falls back to puppet_frame.png.
    const QString out = parser.value("out").isEmpty() ? QStringLiteral("puppet_frame.png") : parser.value("out");
    if (!image.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}
