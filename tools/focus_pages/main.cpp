// Renders the HUD's Focus and Settings pages on a glass card over a stand-in desktop, in every state worth
// looking at (idle, running, paused, breathing, settings), in English and Indonesian, light and dark. Or
// measures the CPU the breathing card costs while it animates beside the pet, against the pet alone, in one
// run. The application's own graph is launched, so the pages read the same objects as in the HUD.
//
//   focus_pages --out DIR             writes focus-<state>-<language>-<scheme>.png and one sheet.png
//   focus_pages --measure SECONDS     prints the two CPU figures side by side
#include "AppDelegate.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"
#include "engine/BreathingEngine.h"
#include "engine/PomodoroManager.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/UrlOpening.h"
#include "platform/Appearance.h"
#include "platform/calendar/IcsCalendarFiles.h"
#include "services/CalendarManager.h"
#include "ui/hud/FocusTabView.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/SettingsTabView.h"
#include "ui/theme/GlassStyles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <array>
#include <memory>
#include <tuple>

namespace {

// An Appearance whose dark flag is set by this tool rather than read from the desktop. setDark
// emits isDarkChanged only when the value really changes, so setting the same scheme twice does
// not restyle the pages again.
class ChosenAppearance final : public Appearance
{
public:
    bool isDark() const override { return m_dark; }
    void setDark(bool dark)
    {
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT isDarkChanged(dark);
    }

private:
    // Starts light, so the first setDark(false) in shoot emits nothing; the look built before it
    // already says light.
    bool m_dark = false;
};

// Prints each URL instead of opening it, so pressing a meeting link during a run leaves the
// desktop untouched.
class NoUrls final : public UrlOpening
{
public:
    void openUrl(const QUrl& url) override { std::printf("would open %s\n", qPrintable(url.toString())); }
};

// User plus system CPU time of the whole process, in seconds, covering every thread. Only the
// difference between two readings is used, which gives the CPU spent between them.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a nested event loop for ms milliseconds. Timers, animations, queued signals and paints keep
// going while it waits, where a sleep would freeze them.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void paintWallpaper(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(0x2b, 0x5f, 0x8c));
    sky.setColorAt(0.55, QColor(0x6a, 0x9f, 0x6e));
    sky.setColorAt(1, QColor(0xd9, 0x8c, 0x3f));
    p.fillRect(r, sky);
    p.setPen(QPen(QColor(255, 255, 255, 40), 14));
    // Each stripe runs at 45 degrees from the top edge to the bottom edge. Starting one image
    // height left of the rect lets the stripes also cover the bottom-left corner.
    for (double x = r.left() - r.height(); x < r.right(); x += 60)
        p.drawLine(QPointF(x, r.top()), QPointF(x + r.height(), r.bottom()));
}

// The page on the HUD's card: 340 wide with 14 of padding (the page's 308 plus 2 a side), its height.
QImage renderOnCard(QWidget& page, ColorScheme scheme)
{
    // adjustSize settles the width; the height is then forced to the size hint. The card adds 14
    // above and 14 below. Example: a 500-high page gives a 340x528 card, and a 364x552 image once
    // the 12 margin is added on each side.
    page.adjustSize();
    const int pageHeight = page.sizeHint().height();
    page.resize(page.width(), pageHeight);
    const QSize card(340, pageHeight + 28);
    const int margin = 12;
    QImage image(card + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintWallpaper(p, QRectF(image.rect()));
    const QRectF cardRect(margin, margin, card.width(), card.height());
    GlassLayers layers;
    layers.cornerRadius = 22;
    // The white tint is much stronger in light (0.38) than in dark (0.04), and the shadow is
    // darker in dark (0.35 against 0.16).
    layers.tint = ThemeTokens::withOpacity(Qt::white, scheme == ColorScheme::dark ? 0.04 : 0.38);
    layers.base = ThemeTokens::withOpacity(ThemeTokens::window(scheme), materialOpacity(GlassMaterial::ultraThin));
    layers.rim = ThemeTokens::specularStops(scheme);
    layers.shadowColor = ThemeTokens::withOpacity(Qt::black, scheme == ColorScheme::dark ? 0.35 : 0.16);
    layers.shadowRadius = 14;
    layers.shadowOffset = QPointF(0, 7);
    // Order matters: glass background first, then the page, then the rim, so the rim lies over the
    // page's content.
    paintGlassBackground(p, cardRect, layers);
    // The offset is the card's padding (16 across, 14 down). Passing only DrawChildren leaves out
    // the page's own window background, so the glass shows through.
    page.render(&p, QPoint(margin + 16, margin + 14), QRegion(), QWidget::DrawChildren);
    paintGlassRim(p, cardRect, layers);
    return image;
}

// A file name without extension and its picture. The order of shots in the vector also decides
// where each one sits on the sheet.
struct Shot
{
    QString name;
    QImage image;
};

int shoot(AppDelegate& app, ChosenAppearance& appearance, MeetingLinkOpener& meetingLinks, const QString& out)
{
    LocalizationManager& localization = LocalizationManager::shared();
    PetState& pet = *app.petState();
    PomodoroManager& pomodoro = *app.pomodoro();
    BreathingEngine& breathing = *app.breathing();
    HUDViewModel& hud = *app.hudModel();
    // The views hold on to these application objects. The AppDelegate in main outlives this
    // function, so they stay valid for the whole run.
    const FocusTabSources focusSources{pomodoro, hud,          breathing,      *app.calendar(), *app.dailySummary(),
                                       pet,      meetingLinks, Clock::system()};
    const SettingsTabSources settingsSources{
        pet, hud, app.storage(), *app.calendar(), *app.launchAtLogin(), *app.sound(), localization, appearance, [] {}};
    // The look the HUD view keeps for its pages, following the appearance and the language as it does.
    HUDLook look{colorScheme(appearance.isDark()), localization.currentLanguage()};
    FocusTabView focus(focusSources, look);
    SettingsTabView settings(settingsSources, look);
    // Both handlers update look and restyle both pages, the way the HUD follows a language or
    // scheme change.
    QObject::connect(&localization, &LocalizationManager::currentLanguageChanged, &focus, [&](AppLanguage language) {
        look.language = language;
        focus.restyle();
        settings.restyle();
    });
    QObject::connect(&appearance, &Appearance::isDarkChanged, &focus, [&](bool dark) {
        look.scheme = colorScheme(dark);
        focus.restyle();
        settings.restyle();
    });
    // With WA_DontShowOnScreen, show() lets the pages lay out and render as if visible without
    // putting a window on screen.
    focus.setAttribute(Qt::WA_DontShowOnScreen);
    settings.setAttribute(Qt::WA_DontShowOnScreen);
    focus.show();
    settings.show();
    hud.setPetNameInput(pet.name());

    std::vector<Shot> shots;
    // 2 schemes x 2 languages x 5 states make 20 shots, in the order light-en, light-id, dark-en,
    // dark-id. Each group of five is idle, running, paused, breathing, settings, which matches
    // perRow below, so each sheet row is one language and scheme.
    for (const bool dark : {false, true}) {
        appearance.setDark(dark);
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::id}) {
            pet.setLanguage(language);
            const QString suffix = QStringLiteral("-%1-%2").arg(rawValue(language), dark ? QStringLiteral("dark")
                                                                                         : QStringLiteral("light"));
            const ColorScheme scheme = colorScheme(dark);

            // Clears whatever the previous group left running, so the idle shot really shows an
            // idle page.
            pomodoro.pauseOrStop();
            hud.setIsShowingBreathingOverlay(false);
            breathing.stop();
            pause(400);
            shots.push_back({QStringLiteral("focus-idle") + suffix, renderOnCard(focus, scheme)});

            pomodoro.startFocus(25);
            // The waits let timers tick and animations advance before each render.
            pause(2200);
            shots.push_back({QStringLiteral("focus-running") + suffix, renderOnCard(focus, scheme)});

            pomodoro.pause();
            pause(400);
            shots.push_back({QStringLiteral("focus-paused") + suffix, renderOnCard(focus, scheme)});
            // Ends the paused session, so the breathing shot has no pomodoro behind it.
            pomodoro.pauseOrStop();

            hud.setIsShowingBreathingOverlay(true);
            breathing.start();
            pause(2600);
            shots.push_back({QStringLiteral("focus-breathing") + suffix, renderOnCard(focus, scheme)});
            breathing.stop();
            hud.setIsShowingBreathingOverlay(false);

            pause(200);
            shots.push_back({QStringLiteral("settings") + suffix, renderOnCard(settings, scheme)});
        }
    }

    // With a calendar connected: events now and soon, one with a meeting link, one with a long title.
    const QString calendars = IcsSourceFolders::standard().calendarsDir;
    QDir().mkpath(calendars);
    QFile ics(QDir(calendars).filePath(QStringLiteral("shots.ics")));
    if (ics.open(QIODevice::WriteOnly)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Times are written in UTC with a trailing Z, as the ICS stamps need.
        auto stamp = [](const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); };
        QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//shots//EN\r\n");
        // Each event is a title, a start in minutes from now and an optional link. -10 means it
        // started 10 minutes ago, so with its 30-minute length it is still in progress.
        const std::array<std::tuple<const char*, int, const char*>, 4> events{{
            {"Design review", -10, "https://meet.google.com/abc-defg-hij"},
            {"1:1 with Sam", 25, ""},
            {"Quarterly planning with the whole product and engineering organisation, all regions", 50, ""},
            {"Gym", 180, ""},
        }};
        int n = 0;
        for (const auto& [title, minutes, link] : events) {
            const QDateTime start = now.addSecs(qint64(minutes) * 60);
            // The first arg(++n) fills %1, giving UIDs shot-1 to shot-4. The four-string arg then
            // fills %2 to %5.
            text += QStringLiteral("BEGIN:VEVENT\r\nUID:shot-%1\r\nDTSTAMP:%2\r\nDTSTART:%3\r\nDTEND:%4\r\n"
                                   "SUMMARY:%5\r\n")
                        .arg(++n)
                        .arg(stamp(now), stamp(start), stamp(start.addSecs(1800)), QString::fromUtf8(title));
            // An empty link starts with its terminating zero, so those events get no URL line.
            if (*link)
                text += QStringLiteral("URL:%1\r\n").arg(QString::fromUtf8(link));
            text += QStringLiteral("END:VEVENT\r\n");
        }
        text += QStringLiteral("END:VCALENDAR\r\n");
        ics.write(text.toUtf8());
        ics.close();
    }
    app.calendar()->requestCalendarAccess();
    // Gives the calendar time to pick up the new file before the agenda shots.
    pause(1500);
    // Two agenda shots, English light and Indonesian dark. They form a sixth sheet row that holds
    // only two images.
    for (const auto& [language, dark] : {std::pair{AppLanguage::en, false}, std::pair{AppLanguage::id, true}}) {
        appearance.setDark(dark);
        pet.setLanguage(language);
        app.calendar()->refreshCalendarEvents();
        pause(800);
        shots.push_back({QStringLiteral("focus-agenda-%1-%2")
                             .arg(rawValue(language), dark ? QStringLiteral("dark") : QStringLiteral("light")),
                         renderOnCard(focus, colorScheme(dark))});
    }

    QDir().mkpath(out);
    int width = 0;
    int height = 0;
    for (const Shot& shot : shots) {
        shot.image.save(QDir(out).filePath(shot.name + QStringLiteral(".png")));
        std::printf("%s\n", qPrintable(QDir(out).filePath(shot.name + QStringLiteral(".png"))));
    }
    // One sheet: a column per state, a row per language and scheme.
    constexpr int perRow = 5;
    std::vector<int> rowHeights;
    // First pass: with 22 shots the rows hold 5, 5, 5, 5 and 2. The sheet is as wide as the widest
    // row and as tall as the sum of each row's tallest image.
    for (std::size_t i = 0; i < shots.size(); i += perRow) {
        int rowWidth = 0;
        int rowHeight = 0;
        for (std::size_t j = i; j < std::min(shots.size(), i + perRow); ++j) {
            rowWidth += shots[j].image.width();
            rowHeight = std::max(rowHeight, shots[j].image.height());
        }
        width = std::max(width, rowWidth);
        height += rowHeight;
        rowHeights.push_back(rowHeight);
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    // This background shows wherever a row's images are shorter than its tallest one, and to the
    // right of the short last row.
    sheet.fill(QColor(0x22, 0x24, 0x28));
    QPainter p(&sheet);
    int y = 0;
    // Second pass: images are placed left to right, and the row heights from the first pass stack
    // the rows.
    for (std::size_t i = 0, row = 0; i < shots.size(); i += perRow, ++row) {
        int x = 0;
        for (std::size_t j = i; j < std::min(shots.size(), i + perRow); ++j) {
            p.drawImage(x, y, shots[j].image);
            x += shots[j].image.width();
        }
        y += rowHeights[row];
    }
    // Painting must end before the sheet is saved.
    p.end();
    sheet.save(QDir(out).filePath(QStringLiteral("sheet.png")));
    return 0;
}

int measure(AppDelegate& app, ChosenAppearance& appearance, MeetingLinkOpener& meetingLinks, double seconds)
{
    LocalizationManager& localization = LocalizationManager::shared();
    BreathingEngine& breathing = *app.breathing();
    HUDViewModel& hud = *app.hudModel();
    pause(1500);

    // Measures one phase. It counts the puppetScaleChanged emissions as coach ticks and reports
    // CPU as a share of one core. Example: 0.150 s of CPU over 10.00 s is 1.50 %.
    auto cpuOver = [&](const char* what) {
        int ticks = 0;
        const auto connection =
            QObject::connect(&breathing, &BreathingEngine::puppetScaleChanged, [&ticks] { ++ticks; });
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        pause(int(seconds * 1000));
        const double cpu = cpuSeconds() - cpu0;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        // Disconnecting here means the next phase counts from zero, and no handler is left holding
        // the finished ticks variable.
        QObject::disconnect(connection);
        const double percent = 100.0 * cpu / elapsed;
        std::printf("%-40s CPU %.3f s in %.2f s = %5.2f %% of one core (%d coach ticks)\n", what, cpu, elapsed, percent,
                    ticks);
        return percent;
    };

    // The phases run in order: pet alone, exercise without the card, card shown idle, card
    // animating, pet alone again. The two pet-alone runs bracket the others.
    const double alone = cpuOver("pet alone:");
    // The exercise also makes the pet breathe; that is the coach's cost, not the card's.
    breathing.start(1000);
    // Each short pause lets a state change settle so it is not counted in the next phase.
    pause(500);
    const double session = cpuOver("pet breathing, no card:");
    breathing.stop();

    // The page in a window of its own, as the HUD panel hosts it.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setAttribute(Qt::WA_TranslucentBackground);
    const HUDLook look{colorScheme(appearance.isDark()), localization.currentLanguage()};
    FocusTabView focus({*app.pomodoro(), hud, breathing, *app.calendar(), *app.dailySummary(), *app.petState(),
                        meetingLinks, Clock::system()},
                       look, &panel);
    focus.move(16, 14);
    panel.resize(340, 556);
    // Set before the panel is shown, so the card is on its breathing page when it appears.
    hud.setIsShowingBreathingOverlay(true);
    panel.show();
    pause(1000);
    const double still = cpuOver("pet + card shown, idle:");
    breathing.start(1000);
    pause(500);
    const double withCard = cpuOver("pet breathing + card animating:");
    breathing.stop();
    panel.hide();
    pause(500);
    const double again = cpuOver("pet alone again:");
    // The baseline is the mean of both pet-alone runs. Example: 1.2 % and 1.4 % give 1.3 %, so 3.0
    // % with the card reads as +1.70 %.
    std::printf("against the pet alone (mean of both runs): card animating %+.2f %%, exercise without card %+.2f %%, "
                "card shown idle %+.2f %%\n",
                withCard - (alone + again) / 2, session - (alone + again) / 2, still - (alone + again) / 2);
    // Subtracting the exercise-only figure leaves what the card itself costs on top of the
    // exercise.
    std::printf("the card's own share while animating: %+.2f %% of one core\n", withCard - session);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    QString out;
    double seconds = 0;
    // A flag given as the last argument, with no value after it, is ignored. A repeated flag keeps
    // its last value. If both flags are given, measure wins, since seconds > 0 is checked first.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--out")
            out = args[i + 1];
        else if (args[i] == u"--measure")
            seconds = args[i + 1].toDouble();
    }
    if (out.isEmpty() && seconds <= 0) {
        std::puts("usage: focus_pages --out DIR | --measure SECONDS");
        return 2;
    }

    // An adopted pet, so the launch shows the pet and not the adoption window.
    {
        // The scope ends these objects before AppDelegate is built, so the launch finds an
        // onboarded pet in settings.
        StorageService storage{UserDefaults::settings()};
        PetState pet(PetState::Params{.hasCompletedOnboarding = true});
        pet.setName(QStringLiteral("Mochi"));
        storage.save(pet);
    }
    AppDelegate app;
    app.applicationDidFinishLaunching();
    ChosenAppearance appearance;
    NoUrls urls;
    // urls is declared first, so it outlives meetingLinks, which wraps it.
    MeetingLinkOpener meetingLinks{urls};
    const int result =
        seconds > 0 ? measure(app, appearance, meetingLinks, seconds) : shoot(app, appearance, meetingLinks, out);
    // Called after either mode, before the QApplication goes away.
    app.applicationWillTerminate();
    return result;
}
