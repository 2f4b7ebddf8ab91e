// Shows the pet and its speech bubble on the current X display, over a picture of a desktop, and writes one
// sheet with every mode of the bubble in English and Indonesian, light and dark. Or measures what the
// bubble costs: the time to evaluate, size and show it, the CPU while a focus timer or a countdown shows
// beside the pet alone, and the cost of a pet move while the bubble is up.
//
//   bubble_shots --out sheet.png [--heading TEXT]
//   bubble_shots --measure SECONDS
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
#include "platform/PlatformServices.h"
#include "platform/ScreenGeometry.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"
#include "ui/bubble/SpeechBubbleView.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/PetHUDView.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/puppet/DisplayTicker.h"
#include "window/BubblePanel.h"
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
#include <algorithm>
#include <functional>

namespace {

// An Appearance whose dark flag the tool sets by hand, so each sheet column can force light or
// dark; it starts light.
class ChosenAppearance final : public Appearance
{
public:
    bool isDark() const override { return m_dark; }
    // Emits isDarkChanged only on a real change. Each row sets the flag four times in the order
    // light, light, dark, dark, so only two of those calls notify listeners.
    void setDark(bool dark)
    {
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT isDarkChanged(dark);
    }

private:
    bool m_dark = false;
};

// A UrlOpening that drops every URL, so nothing the meeting link opener is given while the tool
// runs reaches a browser.
class NoUrls final : public UrlOpening
{
public:
    void openUrl(const QUrl&) override {}
};

// A stand-in desktop behind the bubble, so that what shows through the glass can be judged.
class Wallpaper : public QWidget
{
public:
    Wallpaper() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
    {
        // A desktop window: the window manager keeps it under every other window.
        setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    }

protected:
    // Fills the window with a three-stop diagonal gradient and lays translucent white strokes, 14
    // pixels wide and 60 pixels apart, over it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0x2b, 0x5f, 0x8c));
        sky.setColorAt(0.55, QColor(0x6a, 0x9f, 0x6e));
        sky.setColorAt(1, QColor(0xd9, 0x8c, 0x3f));
        p.fillRect(rect(), sky);
        // Each stroke runs from (x, 0) to (x + height, height), a 45° slope. Starting x at minus
        // the height lets the first strokes still cross the bottom-left corner: at height 1080 the
        // first one runs from (-1080, 0) to (0, 1080).
        for (int x = -height(); x < width(); x += 60) {
            p.setPen(QPen(QColor(255, 255, 255, 40), 14));
            p.drawLine(x, 0, x + height(), height());
        }
    }
};

// Adds this process's user and system CPU time. Seconds and microseconds are summed separately and
// the microseconds divided by a million, so 1 s 600000 µs user plus 0 s 500000 µs system gives 1 +
// 1.1 = 2.1.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Waits about ms milliseconds inside a nested event loop, so timers, animations and paints keep
// running. A plain sleep would freeze the bubble that is about to be grabbed or measured.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The pet window's graph over the real platform, in the application's order.
struct Graph
{
    // Members are built in declaration order, so an initializer may only use members declared
    // above it. timers therefore comes first: platform and most engines take it. The pet starts
    // with onboarding marked as done.
    Graph()
        : platform(Clock::system(), timers, UserDefaults::settings()),
          pet(PetState::Params{.name = QStringLiteral("Miso"), .hasCompletedOnboarding = true}), random(7),
          puppets(PuppetRegistry::defaultSearchRoots(), LocalizationManager::shared())
    {}

    // Gathers references to graph members for the pet view. It is called from the initializer of
    // windows, so every member it names must already exist, which holds because windows is
    // declared last.
    PetViewSources viewSources()
    {
        return {{puppets, ticker, Clock::system(), appearance, movement, pomodoro, music, stretch, activity},
                uiModel,
                particles,
                sprites,
                platform.pointerButtons()};
    }
    // Like viewSources, it is called while windows is being built, and it names only members
    // declared before windows.
    BubbleSources bubbleSources()
    {
        return {dialogue, pomodoro, stretch, activity, LocalizationManager::shared(), appearance};
    }

    // First member, because platform's initializer and most engines below take it by reference.
    QtTimers timers;
    PlatformServices platform;
    PetState pet;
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
    PomodoroManager pomodoro{movement, summary, sound, prompts, platform.notifier(), timers};
    WellnessPrompts wellnessPrompts{dialogue, wellness,  pet, movement, particles, sound, stretch,
                                    LocalizationManager::shared(), timers};
    WellnessActivityPrompts activityPrompts{wellnessPrompts, dialogue};
    ActivityMonitor activity{platform.keyMonitor(), platform.activeApplicationWatcher(), movement, particles,
                             activityPrompts, pet, LocalizationManager::shared(), random, timers};
    HUDViewModel hudModel;
    BreathingEngine breathing{timers, sound, pet, summary, dialogue};
    LaunchAtLoginManager launchAtLogin{platform.launchAtLogin()};
    // Declared last because its initializer calls viewSources() and bubbleSources() and takes
    // nearly every other member. Moving it higher would hand it members that are not constructed
    // yet.
    WindowController windows{platform.screenGeometry(),
                             platform.panelWindowHints(),
                             platform.compositorWatcher(),
                             platform.panelWindowSystem(),
                             movement,
                             interactions,
                             dialogue,
                             viewSources(),
                             bubbleSources(),
                             HUDSources{hudModel,
                                        LocalizationManager::shared(),
                                        appearance,
                                        puppets,
                                        wellness,
                                        wellnessPrompts,
                                        stretch,
                                        movement,
                                        particles,
                                        timers,
                                        random,
                                        pomodoro,
                                        breathing,
                                        calendar,
                                        summary,
                                        meetingLinks,
                                        Clock::system(),
                                        storage,
                                        launchAtLogin,
                                        sound,
                                        platform.keyboardFocusReturn()}};
};

// Builds a dialogue button whose only effect, when executed, is to dismiss the dialogue, so a
// press changes nothing else in the graph.
DialogueAction action(const QString& title, const QString& icon, DialogueActionStyle style)
{
    return DialogueAction{.title = title, .icon = icon, .style = style, .onExecute = [] {
                              return DialogueResolution::dismiss();
                          }};
}

// A calendar-event card in the given language, with a heading, a long body and three buttons (one
// primary, two secondary; the last has no icon). The dialogue-card row, each show-time run and the
// countdown run all use it.
DialogueMessage meeting(AppLanguage language)
{
    const bool en = language == AppLanguage::en;
    return DialogueMessage(
        DialogueCategory::calendarEvent, en ? QStringLiteral("MEETING IN 5 MIN") : QStringLiteral("RAPAT 5 MENIT LAGI"),
        std::nullopt,
        en ? QStringLiteral("Weekly planning & review with the design team, room 4 — bring the sketches!")
           : QStringLiteral("Perencanaan mingguan & tinjauan bersama tim desain, ruang 4 — bawa sketsanya!"),
        {action(en ? QStringLiteral("Join") : QStringLiteral("Gabung"), QStringLiteral("video.fill"),
                DialogueActionStyle::primary),
         action(en ? QStringLiteral("Snooze 5m") : QStringLiteral("Tunda 5m"), QStringLiteral("clock.arrow.circlepath"),
                DialogueActionStyle::secondary),
         action(en ? QStringLiteral("Dismiss") : QStringLiteral("Tutup"), QString(), DialogueActionStyle::secondary)},
        std::nullopt);
}

// Puts the engines in the state that shows `mode`.
void stage(Graph& g, BubbleMode mode, AppLanguage language)
{
    // Clears whatever the previous cell left up, so only the mode staged next shows. Without this,
    // the focus timer from the pomodoro rows, for example, would still be running in the praise
    // and plain-text cells.
    g.dialogue.dismiss();
    g.stretch.cancelSession();
    g.pomodoro.pauseOrStop();
    const bool en = language == AppLanguage::en;
    switch (mode) {
    case BubbleMode::praise:
        g.dialogue.showPraiseAndDismiss(en ? QStringLiteral("Great job staying hydrated! +10 XP")
                                           : QStringLiteral("Hebat, tetap terhidrasi! +10 XP"),
                                        false);
        break;
    case BubbleMode::stretchStrip:
        g.stretch.startSession();
        break;
    // The eye-rest message goes up first with an empty body, and the inline timer with 20 and its
    // caption is then started on it.
    case BubbleMode::timerCard:
        g.dialogue.present(DialogueMessage(DialogueCategory::eyeRest, QStringLiteral("EYE REST"), std::nullopt,
                                           QString(), {}, std::nullopt));
        g.dialogue.startInlineTimer(20, en ? QStringLiteral("LOOK 20 FT AWAY") : QStringLiteral("LIHAT 6 M JAUHNYA"),
                                    QString());
        break;
    case BubbleMode::dialogueCard:
        g.dialogue.present(meeting(language));
        break;
    case BubbleMode::pomodoroStrip:
        g.pomodoro.startFocus(25);
        break;
    // Emits the activity monitor's reminder signal directly, so the reminder bubble appears
    // without waiting for real activity to trigger it.
    case BubbleMode::plainText:
        Q_EMIT g.activity.reminderMessageChanged(en ? QStringLiteral("Psst… your tea is getting cold.")
                                                    : QStringLiteral("Psst… tehmu mulai dingin."));
        break;
    }
}

// Puts the pet on screen, then for each of the seven rows and four columns sets theme and
// language, stages the mode, waits and grabs the screen around the pet into that cell. Returns 0
// once the sheet is saved and 1 if the write fails.
int shoot(Graph& g, const QString& out, const QString& heading)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    Wallpaper wallpaper;
    wallpaper.setGeometry(screen->geometry());
    // Only the presence of the variable matters, not its value; without it, the grabs show
    // whatever is really behind the pet.
    if (qEnvironmentVariableIsSet("NOOK_SHOTS_WALLPAPER"))
        wallpaper.show();
    g.puppets.loadAllPuppets();
    g.windows.setup(g.pet);
    g.movement.start();
    // Gives the windows and the pet 600 ms to appear and settle before the first cell is staged.
    pause(600);

    struct Column
    {
        const char* label;
        AppLanguage language;
        bool dark;
    };
    const Column columns[] = {{"English, light", AppLanguage::en, false},
                              {"Bahasa Indonesia, light", AppLanguage::id, false},
                              {"English, dark", AppLanguage::en, true},
                              {"Bahasa Indonesia, dark", AppLanguage::id, true}};
    struct Row
    {
        const char* label;
        BubbleMode mode;
        bool paused;
    };
    const Row rows[] = {{"dialogue card", BubbleMode::dialogueCard, false},
                        {"inline timer card", BubbleMode::timerCard, false},
                        {"stretch strip", BubbleMode::stretchStrip, false},
                        {"pomodoro strip", BubbleMode::pomodoroStrip, false},
                        {"pomodoro strip, paused", BubbleMode::pomodoroStrip, true},
                        {"praise", BubbleMode::praise, false},
                        {"plain text (reminder)", BubbleMode::plainText, false}};
    constexpr int rowCount = int(std::size(rows));
    const QSize cell(360, 330);
    constexpr int header = 40;
    constexpr int label = 26;
    constexpr int side = 190;
    // With seven rows, the sheet is 190 + 4 × 360 = 1630 pixels wide and 40 + 26 + 7 × 330 = 2376
    // high.
    QImage sheet(QSize(side + 4 * cell.width(), header + label + rowCount * cell.height()), QImage::Format_RGB32);
    sheet.fill(QColor(0x22, 0x24, 0x28));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(12, 0, sheet.width(), header), Qt::AlignVCenter, heading);
    font.setPixelSize(14);
    painter.setFont(font);
    for (int c = 0; c < 4; ++c)
        painter.drawText(QRect(side + c * cell.width(), header, cell.width(), label), Qt::AlignCenter,
                         QString::fromUtf8(columns[c].label));

    // The pet panel's top-left corner in the cell, at the bottom middle.
    const QPoint petInCell((cell.width() - 140) / 2, cell.height() - 150);
    for (int r = 0; r < rowCount; ++r) {
        const int top = header + label + r * cell.height();
        painter.setPen(QColor(220, 220, 220));
        painter.drawText(QRect(12, top, side - 16, cell.height()), Qt::AlignVCenter | Qt::TextWordWrap,
                         QString::fromUtf8(rows[r].label));
        for (int c = 0; c < 4; ++c) {
            // Theme and language are set before stage runs, so the staged bubble picks up the
            // column's strings and colours.
            g.appearance.setDark(columns[c].dark);
            LocalizationManager::shared().setCurrentLanguage(columns[c].language);
            stage(g, rows[r].mode, columns[c].language);
            // The paused row stages a running focus session and only then pauses it.
            if (rows[r].paused)
                g.pomodoro.pause();
            // Praise cells are grabbed after 500 ms, every other mode after 1300 ms.
            pause(rows[r].mode == BubbleMode::praise ? 500 : 1300);
            // Maps the panel origin to the screen top-left of a 140 × 140 window. Subtracting
            // petInCell, which is ((360 - 140) / 2, 330 - 150) = (110, 180), puts that corner at
            // the same spot in every cell.
            const QPointF topLeft =
                g.platform.screenGeometry().windowTopLeft(g.windows.panel()->origin(), QSizeF(140, 140));
            // Window id 0 grabs from the whole screen, so the bubble and what shows through it are
            // captured together.
            const QPixmap shot = screen->grabWindow(0, int(topLeft.x()) - petInCell.x(),
                                                    int(topLeft.y()) - petInCell.y(), cell.width(), cell.height());
            painter.drawPixmap(side + c * cell.width(), top, shot);
        }
    }
    // The painter is ended before saving, and the engines are cleared so no session is left
    // running when the tool exits.
    painter.end();
    g.dialogue.dismiss();
    g.stretch.cancelSession();
    g.pomodoro.pauseOrStop();
    if (!sheet.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}

// Brings up the pet as shoot does, but waits 1500 ms. It then prints three show times, the move
// cost with and without a bubble, and four CPU runs of the given length. It always returns 0.
int measure(Graph& g, double seconds)
{
    g.puppets.loadAllPuppets();
    g.windows.setup(g.pet);
    g.movement.start();
    pause(1500);

    // Spins the event loop for the run length and divides the CPU seconds used by the wall seconds
    // that passed. The result is the percentage of one core: 0.15 s of CPU over 10 s prints 1.50
    // %. It returns that percentage.
    auto cpuOver = [&](const char* what) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        pause(int(seconds * 1000));
        const double cpu = cpuSeconds() - cpu0;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        std::printf("%-32s CPU %.3f s in %.2f s = %5.2f %% of one core\n", what, cpu, elapsed, 100.0 * cpu / elapsed);
        return 100.0 * cpu / elapsed;
    };

    // Evaluate, size and show: the call that puts a prompt's bubble on screen, cold (the panel is made) and
    // warm; then until its first frame is painted.
    auto showTime = [&](const char* what) {
        // The message is presented before the timer starts, so building it stays out of the timing
        // and only evaluateFloatingBubbleState is measured.
        g.dialogue.present(meeting(AppLanguage::en));
        QElapsedTimer t;
        t.start();
        g.windows.evaluateFloatingBubbleState();
        const double call = double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        const double painted = double(t.nsecsElapsed()) / 1e6;
        std::printf("%-32s evaluate + size + show %.2f ms, with the first paint %.2f ms\n", what, call, painted);
        // Dismisses the bubble and evaluates again, with a 200 ms wait, so the next run starts
        // from no bubble.
        g.dialogue.dismiss();
        QCoreApplication::processEvents();
        g.windows.evaluateFloatingBubbleState();
        pause(200);
    };
    showTime("first bubble (panel created):");
    showTime("second bubble:");
    showTime("third bubble:");

    // A pet move with and without the bubble up.
    auto moveCost = [&](const char* what) {
        // Positions alternate x between 0 and 3 and cycle y through 0, 1, 2, so each move differs
        // from the last and the pattern repeats every six: (0,0), (3,1), (0,2), (3,0), (0,1),
        // (3,2). The elapsed nanoseconds are divided by 1000 and by the move count to give
        // microseconds per move.
        const QPointF base = g.windows.panel()->origin();
        constexpr int moves = 3000;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < moves; ++i)
            g.windows.updatePosition(base + QPointF(i % 2 ? 3 : 0, i % 3));
        const double us = double(t.nsecsElapsed()) / 1e3 / moves;
        // Puts the panel back at its starting origin before the next measurement.
        g.windows.updatePosition(base);
        QCoreApplication::processEvents();
        std::printf("%-32s updatePosition %.2f us a move\n", what, us);
    };
    moveCost("pet alone:");
    // The focus strip is started and given 500 ms to show, so the second move run has the bubble
    // up.
    g.pomodoro.startFocus(25);
    pause(500);
    moveCost("pet + bubble (focus strip):");
    g.pomodoro.pauseOrStop();
    pause(500);

    const double alone = cpuOver("pet alone:");
    g.pomodoro.startFocus(25);
    const double strip = cpuOver("pet + focus timer strip:");
    g.pomodoro.pauseOrStop();
    pause(300);
    g.dialogue.present(meeting(AppLanguage::en));
    // The count is at least 60 and exceeds the run length by 5. A 10-second run gives 60 and a
    // 100-second run gives 105.
    g.dialogue.startInlineTimer(std::max<qint64>(60, qint64(seconds) + 5), QStringLiteral("COUNTDOWN"), QStringLiteral("Done"));
    const double countdown = cpuOver("pet + countdown card:");
    g.dialogue.dismiss();
    pause(300);
    // A second run with the pet alone after the bubbles. The baseline is the mean of both alone
    // runs, so drift over the session weighs on neither bubble alone. With alone 1.0, again 1.4
    // and strip 2.0, it prints +0.80 %.
    const double again = cpuOver("pet alone again:");
    std::printf("focus strip %+.2f %%, countdown %+.2f %% of one core over the pet alone (mean of both alone runs)\n",
                strip - (alone + again) / 2, countdown - (alone + again) / 2);
    return 0;
}

} // namespace

// parser.process exits on --help before the graph is built. With --measure set, the tool measures
// instead of shooting. An empty --out falls back to bubble.png, and the heading defaults to
// "Speech bubble".
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"out", "PNG sheet to write.", "file"},
                       {"heading", "Title line of the sheet.", "text", "Speech bubble"},
                       {"measure", "Measure the bubble's costs over this many seconds per run.", "seconds"}});
    parser.process(app);

    Graph graph;
    if (parser.isSet("measure"))
        return measure(graph, parser.value("measure").toDouble());
    return shoot(graph, parser.value("out").isEmpty() ? QStringLiteral("bubble.png") : parser.value("out"),
                 parser.value("heading"));
}
