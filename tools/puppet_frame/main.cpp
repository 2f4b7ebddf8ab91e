// Renders a frame of the puppet view to a PNG, or shows it walking and reports the CPU it costs.
//
//   puppet_frame --out frame.png [--species cat|capybara|dragon|shadow] [--action walk] [--left]
//                [--category coding|design|media|writing] [--toast] [--pet] [--dpr 2] [--zoom 4]
//                [--time SECONDS] [--rig-root DIR]
//   puppet_frame --cpu SECONDS [--action walk] ...     (needs a display, e.g. under xvfb-run)
#include "common/SyntheticRig.h"
#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/ActivityMonitor.h"
#include "engine/MovementEngine.h"
#include "engine/ParticleEmitting.h"
#include "engine/StretchEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/ActiveApplicationWatcher.h"
#include "platform/InputActivity.h"
#include "platform/KeyMonitor.h"
#include "platform/MusicEventSource.h"
#include "platform/qt/PaletteAppearance.h"
#include "platform/qt/QtScreenGeometry.h"
#include "services/MusicMonitor.h"
#include "services/PomodoroManager.h"
#include "ui/puppet/DisplayTicker.h"
#include "ui/puppet/PuppetPetView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

class FixedClock final : public Clock
{
public:
    explicit FixedClock(double t) : m_now(fromReferenceSeconds(t)) {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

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
                       {"category", "Frontmost application category (set through the stand-in).", "name"},
                       {"toast", "Toast a drink."},
                       {"pet", "Being petted."},
                       {"dpr", "Device pixel ratio of the image.", "ratio", "2"},
                       {"zoom", "Extra magnification for looking at it.", "factor", "3"},
                       {"time", "Seconds since 2001-01-01 UTC.", "seconds"},
                       {"rig-root", "Folder holding the species' rig folders (default: a synthetic rig).", "dir"},
                       {"cpu", "Show the view for this many seconds and report CPU use.", "seconds"},
                       {"props", "Draw the five props side by side instead (light, then dark below)."}});
    parser.process(app);

    PetState state(PetStateParams{decodePetSpecies(parser.value("species"))});
    // The engines the view reads, over platform pieces that never report; their loops do not run.
    QtTimers timers;
    SeededRandom random(1);
    QtScreenGeometry screen;
    UnknownInputActivity input;
    ParticleManager particles(random, timers);
    ParticleManagerEmitter emitter(particles);
    NoMusicEventSource players;
    MusicMonitor music(players);
    NoKeyMonitor keys;
    NoActiveApplicationWatcher applications;
    ActivityMonitor activity(keys, applications);
    PomodoroManager pomodoro;
    StretchEngine stretch;
    MovementEngine movement(screen, input, emitter, random, timers, music, state);
    DisplayTicker ticker(timers);
    movement.setCurrentAction(petActionFromRawValue(parser.value("action")).value_or(PetAction::idle));
    movement.setIsFlippedHorizontally(!parser.isSet("left"));
    movement.setIsToastingHydration(parser.isSet("toast"));
    movement.setIsBeingPet(parser.isSet("pet"));
    if (parser.isSet("category"))
        std::fputs("note: the activity monitor is still a stand-in; --category is ignored\n", stderr);

    QStringList roots;
    if (parser.isSet("rig-root"))
        roots << parser.value("rig-root");
    PuppetRegistry registry(roots);
    if (roots.isEmpty())
        registry.setBundles({{state.species(), makeSyntheticRig(state.species())}});
    else
        registry.loadAllPuppets();

    std::unique_ptr<FixedClock> fixedClock;
    if (parser.isSet("time"))
        fixedClock = std::make_unique<FixedClock>(parser.value("time").toDouble());
    const Clock& clock = fixedClock ? *fixedClock : Clock::system();

    PaletteAppearance appearance;
    PuppetPetView view(state, {registry, ticker, clock, appearance, movement, pomodoro, music, stretch, activity});
    view.resize(140, 140);

    if (parser.isSet("cpu")) {
        const double seconds = parser.value("cpu").toDouble();
        view.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        view.setAttribute(Qt::WA_TranslucentBackground);
        view.show();
        int frames = 0;
        QObject::connect(&ticker, &DisplayTicker::tick, [&] { ++frames; });
        QTimer::singleShot(500, [&] {
            const double cpuStart = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            frames = 0;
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

    const double dpr = parser.value("dpr").toDouble() * parser.value("zoom").toDouble();
    QImage image;
    if (parser.isSet("props")) {
        image = QImage(QSize(5 * 50, 2 * 50) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(QColor(235, 238, 245));
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 50, 250, 50), QColor(40, 42, 48));
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < kPuppetPropCount; ++i) {
                const PuppetPropImage prop = renderPuppetProp(PuppetProp(i), dpr, row == 1);
                painter.drawImage(prop.rect.translated(25 + 50 * i, 25 + 50 * row), prop.image);
            }
        }
    } else {
        image = QImage(QSize(140, 140) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(QColor(235, 238, 245));
        view.render(&image);
    }
    const QString out = parser.value("out").isEmpty() ? QStringLiteral("puppet_frame.png") : parser.value("out");
    if (!image.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}
