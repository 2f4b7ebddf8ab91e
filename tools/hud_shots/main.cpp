// Runs the application's own object graph on the current X display, opens the HUD beside the pet and writes
// a sheet of screenshots of every tab (the Collection tab with each of its sub-tabs) in the light and the
// dark appearance. Or measures how long the HUD takes from a toggle to its first paint, the CPU it costs
// (idle, and with the snack-catch game running) beside the pet alone, and what stays alive after 100
// showings and hidings.
//
//   hud_shots --out sheet.png [--heading TEXT]
//   hud_shots --measure SECONDS
//
// Run it with HOME pointing at a folder of its own: it adopts a pet there when none is stored.
#include "AppDelegate.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/util/Clock.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/MiniGameView.h"
#include "ui/hud/PetHUDView.h"
#include "window/HUDPanel.h"
#include "window/WindowController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <memory>

namespace {

// Qt's timers, counted: how many exist and how many run.
class CountingTimers final : public Timers
{
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<Counted>(*this, m_qt.createTimer()); }
    void singleShot(int ms, QObject* context, std::function<void()> handler) override
    {
        m_qt.singleShot(ms, context, std::move(handler));
    }
    int alive = 0;
    int running() const { return m_running; }

private:
    class Counted final : public Timer
    {
    public:
        Counted(CountingTimers& owner, std::unique_ptr<Timer> inner) : m_owner(owner), m_inner(std::move(inner))
        {
            ++m_owner.alive;
            m_inner->onTimeout = [this] {
                if (onTimeout)
                    onTimeout();
            };
        }
        ~Counted() override
        {
            stop();
            --m_owner.alive;
        }
        void start(int ms) override
        {
            if (!m_inner->isActive())
                ++m_owner.m_running;
            m_inner->start(ms);
        }
        void stop() override
        {
            if (m_inner->isActive())
                --m_owner.m_running;
            m_inner->stop();
        }
        bool isActive() const override { return m_inner->isActive(); }
        int interval() const override { return m_inner->interval(); }

    private:
        CountingTimers& m_owner;
        std::unique_ptr<Timer> m_inner;
    };

    QtTimers m_qt;
    int m_running = 0;
};

// A stand-in desktop behind the panel, so that what shows through the glass can be judged.
class Wallpaper : public QWidget
{
public:
    Wallpaper() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0x2b, 0x5f, 0x8c));
        sky.setColorAt(0.55, QColor(0x6a, 0x9f, 0x6e));
        sky.setColorAt(1, QColor(0xd9, 0x8c, 0x3f));
        p.fillRect(rect(), sky);
        for (int x = -height(); x < width(); x += 60) {
            p.setPen(QPen(QColor(255, 255, 255, 40), 14));
            p.drawLine(x, 0, x + height(), height());
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 235, 120, 160));
        p.drawEllipse(QPointF(width() * 0.7, height() * 0.45), 220, 220);
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2e));
    p.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf5));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x22));
    p.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf5));
    p.setColor(QPalette::Button, QColor(0x33, 0x33, 0x38));
    p.setColor(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf5));
    return p;
}

// A pet for the pictures, stored where the application will look, unless one is there already.
void adoptPetIfNone()
{
    const QString path = StorageService::stateFilePath();
    if (QFile::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    PetState pet;
    pet.adopt(PetSpecies::puppetCat, QStringLiteral("Milo"));
    pet.setCoins(42);
    pet.setExperience(37);
    pet.setHunger(72);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(StorageService::encode(pet));
}

int countObjects(const QObject* object)
{
    int n = 1;
    for (const QObject* child : object->children())
        n += countObjects(child);
    return n;
}

int liveObjects()
{
    int n = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        n += countObjects(w);
    return n;
}

struct Page
{
    const char* label;
    HUDTab tab;
    CollectionSubTab sub;
};

const Page kPages[] = {{"Care", HUDTab::care, CollectionSubTab::species},
                       {"Focus", HUDTab::focus, CollectionSubTab::species},
                       {"Collection: species", HUDTab::custom, CollectionSubTab::species},
                       {"Collection: wardrobe", HUDTab::custom, CollectionSubTab::wardrobe},
                       {"Collection: game", HUDTab::custom, CollectionSubTab::game},
                       {"Settings", HUDTab::settings, CollectionSubTab::species}};

int shoot(AppDelegate& app, QWidget& wallpaper, const QString& out, const QString& title)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    WindowController& windows = *app.windowController();
    HUDViewModel& model = *app.hudModel();
    windows.showHUD();
    pause(800);
    HUDPanel* panel = windows.hudPanel();
    if (!panel)
        return 1;
    // The window manager may stack the desktop stand-in over the panels: put it back at the bottom.
    wallpaper.lower();
    panel->raise();
    if (windows.panel())
        windows.panel()->raise();
    pause(300);

    constexpr int margin = 16;
    constexpr int header = 40;
    constexpr int rowLabel = 28;
    const QSize cell(PetHUDView::panelWidth + 2 * margin, PetHUDView::panelHeight + 2 * margin + rowLabel);
    const int columns = int(std::size(kPages));
    // Light and dark, in English and then in Bahasa Indonesia.
    constexpr int rows = 4;
    QImage sheet(QSize(columns * cell.width(), header + rows * cell.height()), QImage::Format_RGB32);
    sheet.fill(QColor(0x22, 0x24, 0x28));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(12, 0, sheet.width(), header), Qt::AlignVCenter, title);
    font.setPixelSize(15);
    painter.setFont(font);

    const QPalette light = QGuiApplication::palette();
    PetState& pet = *app.petState();
    for (int row = 0; row < rows; ++row) {
        const bool dark = row % 2 == 1;
        const bool indonesian = row >= 2;
        pet.setLanguage(indonesian ? AppLanguage::id : AppLanguage::en);
        QApplication::setPalette(dark ? darkPalette() : light);
        for (int c = 0; c < columns; ++c) {
            const Page& page = kPages[c];
            model.setCollectionSubTab(page.sub);
            model.setSelectedTab(page.tab);
            // The game waits for a first press: start it so that snacks fall.
            if (page.sub == CollectionSubTab::game && page.tab == HUDTab::custom)
                if (auto* field = panel->findChild<MiniGameField*>())
                    field->play();
            pause(900); // springs settle, a game drops its first snacks
            // Qt's record of the position lags the panel's own moves: take the panel's origin (y up).
            const QPointF origin = panel->origin();
            const QRect frame(int(origin.x()), int(screen->geometry().height() - origin.y()) - panel->height(),
                              panel->width(), panel->height());
            const QPixmap shot =
                screen->grabWindow(0, frame.x() - margin, frame.y() - margin, cell.width(), cell.height() - rowLabel);
            const int top = header + row * cell.height();
            painter.setPen(QColor(220, 220, 220));
            painter.drawText(QRect(c * cell.width() + 12, top, cell.width(), rowLabel), Qt::AlignVCenter,
                             QString::fromUtf8(page.label) + (dark ? QStringLiteral(", dark") : QStringLiteral(", light")) +
                                 (indonesian ? QStringLiteral(", Bahasa Indonesia") : QString()));
            painter.drawPixmap(c * cell.width(), top + rowLabel, shot);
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

int measure(AppDelegate& app, CountingTimers& timers, double seconds)
{
    WindowController& windows = *app.windowController();
    HUDViewModel& model = *app.hudModel();
    // Past the launch, and past the HUD's building a little after it.
    pause(2500);

    auto cpuOver = [&](const char* what) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        pause(int(seconds * 1000));
        const double cpu = cpuSeconds() - cpu0;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        std::printf("%-36s CPU %.3f s in %.2f s = %5.2f %% of one core\n", what, cpu, elapsed, 100.0 * cpu / elapsed);
    };

    // Toggle to the first paint of the HUD's card, and to the end of that turn.
    struct PaintWatch : QObject
    {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && onPaint) {
                auto f = std::move(onPaint);
                onPaint = nullptr;
                f();
            }
            return false;
        }
    } watch;
    auto openTime = [&](const char* what) -> double {
        QElapsedTimer request;
        double painted = -1;
        double done = -1;
        watch.onPaint = [&] {
            painted = double(request.nsecsElapsed()) / 1e6;
            QTimer::singleShot(0, [&] { done = double(request.nsecsElapsed()) / 1e6; });
        };
        request.start();
        windows.toggleHUD();
        // The view exists once the queued toggle ran; watch its card from then on.
        while (!windows.hudView() && request.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (QWidget* card = windows.hudView()->findChild<QWidget*>(QStringLiteral("hudCard")))
            card->installEventFilter(&watch);
        pause(600);
        if (what)
            std::printf("%-36s toggle -> first paint %.1f ms, frame done %.1f ms\n", what, painted, done);
        windows.hideHUD();
        pause(300);
        return painted;
    };

    cpuOver("pet alone:");
    openTime("HUD open, first time:");
    std::vector<double> opens;
    for (int i = 0; i < 15; ++i)
        opens.push_back(openTime(nullptr));
    std::sort(opens.begin(), opens.end());
    std::printf("%-36s toggle -> first paint min %.1f ms, median %.1f ms, max %.1f ms\n",
                "HUD open, next 15 times:", opens.front(), opens[opens.size() / 2], opens.back());

    model.setSelectedTab(HUDTab::care);
    windows.showHUD();
    pause(500);
    cpuOver("pet + HUD open, idle (Care):");
    model.setSelectedTab(HUDTab::custom);
    model.setCollectionSubTab(CollectionSubTab::game);
    if (auto* field = windows.hudPanel()->findChild<MiniGameField*>())
        field->play();
    pause(300);
    cpuOver("pet + HUD open, game running:");
    windows.hideHUD();
    pause(300);
    cpuOver("pet alone again:");

    // 100 showings and hidings, on the game page so each makes and ends a game.
    windows.showHUD();
    pause(200);
    windows.hideHUD();
    pause(200);
    const int objects0 = liveObjects();
    const int timers0 = timers.alive;
    const int running0 = timers.running();
    for (int i = 0; i < 100; ++i) {
        windows.showHUD();
        QApplication::processEvents();
        windows.hideHUD();
        QApplication::processEvents();
    }
    pause(300);
    std::printf("after 100 show/hide cycles: widgets and their objects %d -> %d, timers %d -> %d, running %d -> %d\n",
                objects0, liveObjects(), timers0, timers.alive, running0, timers.running());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"out", "PNG sheet to write.", "file"},
                       {"heading", "Title line of the sheet.", "text", "HUD"},
                       {"measure", "Measure open time, CPU and what stays alive over this many seconds.", "seconds"}});
    parser.process(application);

    adoptPetIfNone();
    // The stand-in desktop goes up first, so that the pet's panels come above it.
    std::unique_ptr<Wallpaper> wallpaper;
    if (!parser.isSet("measure")) {
        wallpaper = std::make_unique<Wallpaper>();
        // One row short of the screen: a screen-sized frameless window is taken as full screen and stacked
        // over everything.
        wallpaper->setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, 0, -1));
        wallpaper->show();
        pause(500);
    }
    CountingTimers timers;
    SeededRandom random(7);
    AppDelegate app(Clock::system(), timers, random);
    app.applicationDidFinishLaunching();
    int result = 0;
    if (parser.isSet("measure"))
        result = measure(app, timers, parser.value("measure").toDouble());
    else
        result = shoot(app, *wallpaper, parser.value("out").isEmpty() ? QStringLiteral("hud.png") : parser.value("out"),
                       parser.value("heading"));
    app.applicationWillTerminate();
    return result;
}
