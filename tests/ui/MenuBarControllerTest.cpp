#include "window/MenuBarController.h"
#include "window/MenuRowTip.h"

#include "engine/BreathingEngine.h"
#include "engine/WellnessPrompts.h"
#include "graphics/atlas/TesseloAtlasEngine.h"
#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "support/FakeCalendarProvider.h"
#include "support/FakeCompositorWatcher.h"
#include "support/FakeLaunchAtLogin.h"
#include "support/PetScene.h"
#include "support/WaitUntil.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/hud/HUDViewModel.h"
#include "window/HUDPanel.h"
#include "window/OnboardingWindowController.h"
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace {

class QuietHints final : public PanelWindowHints
{
public:
    void applyFloatingPanelHints(QWindow&) override {}
};

// Noon on a weekday, local time; events are placed relative to it.
const QDateTime kNoon(QDate(2026, 3, 10), QTime(12, 0));

CalendarEventItem event(const QString& id, const QString& title, qint64 startsInMinutes, qint64 lasts = 30,
                        std::optional<QUrl> link = std::nullopt)
{
    CalendarEventItem e;
    e.id = id;
    e.title = title;
    e.startDate = kNoon.addSecs(startsInMinutes * 60);
    e.endDate = e.startDate.addSecs(lasts * 60);
    e.meetingURL = std::move(link);
    return e;
}

// A tooltip window on the screen, Qt's own or another: where it is and what it says.
struct ShownTip
{
    QString text;
    QRect geometry;
};

std::vector<ShownTip> shownTips()
{
    std::vector<ShownTip> tips;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() != Qt::ToolTip)
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        tips.push_back(
            {label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : w->windowTitle(), w->geometry()});
    }
    return tips;
}

// The menu's pet window, engines and services over fakes; the command hooks record what they were asked.
class MenuBarControllerTest : public ::testing::Test
{
public:
    MenuBarControllerTest()
    {
        // The pointer outlives a test: one before may have left it where the menus open, on a row.
        QCursor::setPos(5, 5);
        scene.clock.set(kNoon);
        pet.setHasCompletedOnboarding(true);
        window.setup(pet);
        calendar.start();
        onboarding.setup(pet);
    }

    void setUpMenu()
    {
        controller.setup(pet);
        settle();
    }

    // Runs what the event loop has queued (rebuilds) and deletes what was left for deletion.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void connectCalendar(QList<CalendarEventItem> events)
    {
        provider.mockEvents = std::move(events);
        calendar.requestCalendarAccess();
        settle();
    }

    QMenu& menu() { return *controller.menu(); }

    // The file dialog answers with a picture `name` in `dir`.
    void choosePicture(const QTemporaryDir& dir, const QString& name)
    {
        chosenFile = dir.filePath(name);
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(chosenFile));
    }

    // The first item (in menu order, submenus included) running `command`, as the user would choose it.
    QAction* find(const QString& command, int nth = 0)
    {
        std::function<QAction*(QMenu&)> walk = [&](QMenu& m) -> QAction* {
            for (QAction* a : m.actions()) {
                if (a->objectName() == command && nth-- == 0)
                    return a;
                if (a->menu())
                    if (QAction* found = walk(*a->menu()))
                        return found;
            }
            return nullptr;
        };
        return walk(menu());
    }

    // What the tooltip windows on the screen say while the `index`th item of the open menu is the active one.
    QString tipWhileActive(int index)
    {
        // Opening refills the menu.
        menu().popup(QPoint(100, 40));
        menu().setActiveAction(menu().actions().at(index));
        settle();
        QStringList texts;
        for (const ShownTip& tip : shownTips())
            texts << tip.text;
        menu().hide();
        settle();
        return texts.join(u'|');
    }

    // The one tip on the screen, for `row` of the open menu, when it lies on the screen clear of its row, the
    // pointer and the row's open submenu; where it is.
    std::optional<QRect> clearTipOf(QAction& row, const std::string& when)
    {
        const std::vector<ShownTip> tips = shownTips();
        EXPECT_EQ(tips.size(), 1u) << when;
        if (tips.size() != 1)
            return std::nullopt;
        const QRect tip = tips[0].geometry;
        const QRect local = menu().actionGeometry(&row);
        EXPECT_FALSE(tip.intersects(QRect(menu().mapToGlobal(local.topLeft()), local.size()))) << when;
        EXPECT_FALSE(tip.contains(QCursor::pos())) << when;
        EXPECT_TRUE(menu().screen()->geometry().contains(tip)) << when;
        if (row.menu() && row.menu()->isVisible()) {
            EXPECT_FALSE(tip.intersects(row.menu()->geometry())) << when;
        }
        return tip;
    }

    void choose(const QString& command, int nth = 0)
    {
        QAction* item = find(command, nth);
        ASSERT_NE(item, nullptr) << command.toStdString();
        item->trigger();
    }

    PetScene scene;
    PetState& pet = scene.pet;
    QuietHints hints;
    FakeCompositorWatcher compositor;
    NoPanelWindowSystem windowSystem;
    WindowController window{
        scene.screen,       hints,          compositor,          windowSystem,          scene.movement,
        scene.interactions, scene.dialogue, scene.viewSources(), scene.bubbleSources(), scene.hudSources()};
    HUDViewModel hud;
    BreathingEngine breathing{scene.timers, scene.sound, pet, scene.summary, scene.dialogue};
    WellnessPrompts wellnessPrompts{scene.dialogue, scene.wellness,     pet,
                                    scene.movement, scene.particles,    scene.sound,
                                    scene.stretch,  scene.localization, scene.timers};
    FakeCalendarProvider provider{false};
    CalendarManager calendar{provider, scene.clock, scene.timers, UserDefaults::settings()};
    FakeLaunchAtLogin login{false};
    LaunchAtLoginManager launchAtLogin{login};
    OnboardingWindowController onboarding{OnboardingSources{scene.puppetSources(), scene.localization, scene.random},
                                          scene.storage, scene.screen, compositor};
    TesseloAtlasEngine atlas{QString(), QString()};

    int terminations = 0;
    QString chosenFile;
    int fileDialogs = 0;
    // What happens while the file dialog shows.
    std::function<void()> whileChoosing;
    bool trayAvailable = true;
    MenuBarController controller{MenuBarSources{
        .window = window,
        .hud = hud,
        .pomodoro = scene.pomodoro,
        .breathing = breathing,
        .wellnessPrompts = wellnessPrompts,
        .dailySummary = scene.summary,
        .calendar = calendar,
        .launchAtLogin = launchAtLogin,
        .onboarding = onboarding,
        .atlas = atlas,
        .particles = scene.particles,
        .storage = scene.storage,
        .meetingLinks = scene.meetingLinks,
        .clock = scene.clock,
        .appearance = scene.appearance,
        .terminate = [this] { ++terminations; },
        .chooseImageFile =
            [this] {
                ++fileDialogs;
                if (whileChoosing)
                    whileChoosing();
                return chosenFile;
            },
        .isTrayAvailable = [this] { return trayAvailable; },
    }};
};

// The text as the menu shows it: `&&` is a literal ampersand, a single `&` marks a mnemonic and is not shown.
QString shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += u'&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// One line per item: "—" for a separator; "(off)" when disabled; "[x]" / "[ ]" for a checkable item;
// the shown title; "^K" for its Ctrl shortcut; submenus follow their holder, indented.
QStringList outline(const QMenu& menu, const QString& indent = {})
{
    QStringList lines;
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            lines << indent + QStringLiteral("—");
            continue;
        }
        QString line = indent;
        if (!a->isEnabled())
            line += QStringLiteral("(off) ");
        if (a->isCheckable())
            line += a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        line += shown(a->text());
        if (!a->shortcut().isEmpty())
            line += QStringLiteral(" ^") + a->shortcut().toString().remove(QStringLiteral("Ctrl+"));
        lines << line;
        if (a->menu())
            lines << outline(*a->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n');
}

} // namespace

// --- structure ---

TEST_F(MenuBarControllerTest, AFreshPetsMenuInEnglishAndIndonesian)
{
    struct Case
    {
        AppLanguage language;
        const char* expected;
    };
    const Case cases[] = {
        {AppLanguage::en, "(off) 🐈 Milo (Lv. 1 Baby)\n"
                          "(off) Fullness: 85%  •  Happiness: 85%  •  50 Coins\n"
                          "—\n"
                          "Summon Pet to Cursor ^S\n"
                          "[ ] Enable Click-Through Mode ^G\n"
                          "—\n"
                          "Start 25m Focus Session ^F\n"
                          "Calendar & Meetings\n"
                          "  Connect Calendar...\n"
                          "  —\n"
                          "  Refresh Calendar\n"
                          "Desk Wellness & Ergonomics\n"
                          "  Stand & Move Reminder\n"
                          "  20-20-20 Eye Rest\n"
                          "  Posture & Chin Tuck\n"
                          "  Wrist & Carpal Stretch\n"
                          "  Hydration Check ^R\n"
                          "  Box Breathing (4-4-4-4) ^B\n"
                          "Daily Workday Wrap-Up ^W\n"
                          "Adopt New Pet... ^N\n"
                          "—\n"
                          "2D Puppet Characters\n"
                          "  🐈 Milo (Tabby Cat) (60FPS) ^1\n"
                          "  🦫 Bari (Capybara) (60FPS) ^2\n"
                          "  🐲 Pip (Forest Dragon) (60FPS) ^3\n"
                          "  🖤 Kuro (Shadow Dragon) (60FPS) ^4\n"
                          "  —\n"
                          "  Import External Spritesheet... ^I\n"
                          "—\n"
                          "Language\n"
                          "  [x] 🇬🇧 English\n"
                          "  [ ] 🇮🇩 Bahasa Indonesia\n"
                          "Preferences\n"
                          "  [ ] Launch at Login\n"
                          "  [x] Sound Effects\n"
                          "—\n"
                          "Quit Nookling ^Q"},
        {AppLanguage::id, "(off) 🐈 Milo (Lv. 1 Bayi)\n"
                          "(off) Kenyang: 85%  •  Bahagia: 85%  •  50 Koin\n"
                          "—\n"
                          "Panggil Pet ke Kursor ^S\n"
                          "[ ] Aktifkan Mode Tembus Klik ^G\n"
                          "—\n"
                          "Mulai Sesi Fokus (25m) ^F\n"
                          "Kalender & Agenda\n"
                          "  Hubungkan Kalender...\n"
                          "  —\n"
                          "  Perbarui Kalender\n"
                          "Kesehatan Meja & Ergonomi\n"
                          "  Pengingat Berdiri & Gerak\n"
                          "  Istirahat Mata (20-20-20)\n"
                          "  Koreksi Postur & Leher\n"
                          "  Relaksasi Pergelangan Tangan\n"
                          "  Pengingat Minum Air ^R\n"
                          "  Pernapasan Kotak (4-4-4-4) ^B\n"
                          "Rangkuman Hari Kerja ^W\n"
                          "Adopsi Pet Baru... ^N\n"
                          "—\n"
                          "Karakter 2D Puppet\n"
                          "  🐈 Milo (Kucing) (60FPS) ^1\n"
                          "  🦫 Bari (Kapibara) (60FPS) ^2\n"
                          "  🐲 Pip (Naga Hutan) (60FPS) ^3\n"
                          "  🖤 Kuro (Naga Bayangan) (60FPS) ^4\n"
                          "  —\n"
                          "  Import Spritesheet Luar... ^I\n"
                          "—\n"
                          "Bahasa Aplikasi\n"
                          "  [ ] 🇬🇧 English\n"
                          "  [x] 🇮🇩 Bahasa Indonesia\n"
                          "Pengaturan\n"
                          "  [ ] Buka Otomatis saat Login\n"
                          "  [x] Efek Suara\n"
                          "—\n"
                          "Keluar dari Nookling ^Q"},
    };
    setUpMenu();
    for (const Case& c : cases) {
        pet.setLanguage(c.language);
        settle();
        EXPECT_EQ(outline(menu()), lines(c.expected)) << rawValue(c.language).toStdString();
    }
}

// The header, needs line and the state-dependent items follow the pet and the services.
TEST_F(MenuBarControllerTest, ItemsFollowTheState)
{
    struct Case
    {
        const char* name;
        std::function<void(MenuBarControllerTest&)> change;
        int row;
        const char* expected;
    };
    const Case cases[] = {
        {"levelled pet", [](auto& t) { t.pet.setLevel(7); }, 0, "(off) 🐈 Milo (Lv. 7 Junior)"},
        {"adult capybara",
         [](auto& t) {
             t.pet.setSpecies(PetSpecies::puppetCapybara);
             t.pet.setLevel(16);
         },
         0, "(off) 🦫 Milo (Lv. 16 Adult)"},
        {"needs truncated",
         [](auto& t) {
             t.pet.setHunger(73.9);
             t.pet.setHappiness(0.5);
             t.pet.setCoins(1234);
         },
         1, "(off) Fullness: 73%  •  Happiness: 0%  •  1234 Coins"},
        {"needs out of range",
         [](auto& t) {
             t.pet.setHunger(1e308);
             t.pet.setHappiness(std::nan(""));
             t.pet.setCoins(7);
         },
         1, "(off) Fullness: 100%  •  Happiness: 0%  •  7 Coins"},
        {"ghost mode on", [](auto& t) { t.window.setGhostMode(true); }, 4, "[x] Disable Click-Through Mode ^G"},
        {"ghost mode on, Indonesian",
         [](auto& t) {
             t.window.setGhostMode(true);
             t.pet.setLanguage(AppLanguage::id);
         },
         4, "[x] Matikan Mode Tembus Klik ^G"},
        {"focusing",
         [](auto& t) {
             t.pet.setLanguage(AppLanguage::en);
             t.scene.pomodoro.startFocus(25);
         },
         6, "Focus Active (25:00) — Stop ^F"},
        {"in a break",
         [](auto& t) {
             t.pet.setLanguage(AppLanguage::en);
             t.scene.pomodoro.startBreak(5);
         },
         6, "Start 25m Focus Session ^F"},
        // Click-through would leave no way back to a menu that opens from the pet.
        {"no tray",
         [](auto& t) {
             t.trayAvailable = false;
             t.window.setGhostMode(false);
             // Asked again when the menu is about to open.
             Q_EMIT t.menu().aboutToShow();
         },
         4, "(off) [ ] Enable Click-Through Mode ^G"},
        {"no tray, ghost mode on", [](auto& t) { t.window.setGhostMode(true); }, 4,
         "[x] Disable Click-Through Mode ^G"},
    };
    setUpMenu();
    for (const Case& c : cases) {
        c.change(*this);
        settle();
        EXPECT_EQ(outline(menu()).value(c.row), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_F(MenuBarControllerTest, CalendarTitleTellsTheNextEvent)
{
    struct Case
    {
        const char* name;
        CalendarEventItem next;
        AppLanguage language;
        QString expected;
    };
    const CalendarEventItem later = event(QStringLiteral("c"), QStringLiteral("Review"), 90);
    const Case cases[] = {
        {"started 5 minutes ago", event(QStringLiteral("a"), QStringLiteral("Sync"), -5, 30), AppLanguage::en,
         QStringLiteral("📅 Now: Sync")},
        {"in 45 minutes", event(QStringLiteral("b"), QStringLiteral("Standup"), 45), AppLanguage::en,
         QStringLiteral("📅 Next: Standup (in 45m)")},
        {"in 45 minutes, Indonesian", event(QStringLiteral("b"), QStringLiteral("Standup"), 45), AppLanguage::id,
         QStringLiteral("📅 Berikutnya: Standup (45m)")},
        {"in 90 minutes", later, AppLanguage::en,
         QStringLiteral("📅 Next: Review (%1)").arg(later.formattedStartTime())},
    };
    setUpMenu();
    for (const Case& c : cases) {
        pet.setLanguage(c.language);
        connectCalendar({c.next});
        ASSERT_TRUE(calendar.nextEvent()) << c.name;
        EXPECT_EQ(shown(menu().actions().at(7)->text()), c.expected) << c.name;
    }
}

TEST_F(MenuBarControllerTest, ConnectedCalendarListsTheFirstFiveEventsWithJoinOnlyForMeetingLinks)
{
    QList<CalendarEventItem> events;
    for (int i = 0; i < 8; ++i)
        events << event(QStringLiteral("e%1").arg(i), QStringLiteral("Event %1").arg(i), 10 + 60 * i);
    events[1].meetingURL = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
    events[2].meetingURL = QUrl(QStringLiteral("file:///etc/passwd"));
    setUpMenu();
    connectCalendar(events);

    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        const QString text = events[i].formattedStartTime() + QStringLiteral(" — Event %1").arg(i);
        expected << (i == 1 ? QStringLiteral("  🚀 %1 [Join]").arg(text) : QStringLiteral("  (off) ") + text);
    }
    expected << QStringLiteral("  —") << QStringLiteral("  Refresh Calendar");
    const QStringList all = outline(menu());
    const qsizetype start = all.indexOf(QStringLiteral("📅 Next: Event 0 (in 10m)"));
    ASSERT_GE(start, 0) << all.join(u'\n').toStdString();
    EXPECT_EQ(all.mid(start + 1, expected.size()), expected);

    choose(QStringLiteral("openMeetingURLClicked"));
    EXPECT_EQ(scene.urls.opened, QList<QUrl>{*events[1].meetingURL});
    // The link is checked again when chosen: an item carrying any other link opens nothing.
    QAction* join = find(QStringLiteral("openMeetingURLClicked"));
    join->setData(QUrl(QStringLiteral("file:///etc/passwd")));
    join->trigger();
    EXPECT_EQ(scene.urls.opened.size(), 1);
}

TEST_F(MenuBarControllerTest, ConnectedCalendarWithoutEventsSaysSo)
{
    setUpMenu();
    connectCalendar({});
    const QStringList all = outline(menu());
    const qsizetype start = all.indexOf(QStringLiteral("Calendar & Meetings"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(all.mid(start + 1, 3), (QStringList{QStringLiteral("  (off) No upcoming events today"),
                                                  QStringLiteral("  —"), QStringLiteral("  Refresh Calendar")}));
}

// Names and titles come from outside: an ampersand is shown, not taken as a mnemonic; a tab does not split
// the title into a shortcut column.
TEST_F(MenuBarControllerTest, OutsideTextShowsLiterally)
{
    pet.setName(QStringLiteral("Tom & Jerry"));
    setUpMenu();
    connectCalendar({event(QStringLiteral("x"), QStringLiteral("R&D\tsync <b>now</b>"), 30, 30,
                           QUrl(QStringLiteral("https://zoom.us/j/123")))});
    EXPECT_EQ(shown(menu().actions().at(0)->text()), QStringLiteral("🐈 Tom & Jerry (Lv. 1 Baby)"));
    EXPECT_EQ(shown(menu().actions().at(7)->text()), QStringLiteral("📅 Next: R&D sync <b>now</b> (in 30m)"));
    EXPECT_TRUE(find(QStringLiteral("openMeetingURLClicked"))->text().contains(QStringLiteral("R&&D sync")));
}

// A long event title is cut: past a title of ordinary length, which shows whole, the menus grow no wider. Where
// it is cut, the Join item's tooltip and the calendar item's tip hold it whole, or as far as a few lines go. It
// is cut before its ampersands are escaped.
TEST_F(MenuBarControllerTest, ALongEventTitleIsCutWithItsWholeTextInTheTooltipAndTheTip)
{
    const QString ordinary = QStringLiteral("Q3 planning & budget review with the whole design team today");
    ASSERT_EQ(ordinary.size(), 60);
    QString words;
    while (words.size() < 500)
        words += ordinary + QStringLiteral(". ");
    words.truncate(500);
    const QString longTitles[] = {words.left(100), words, QString(500, u'&')};
    setUpMenu();
    // The calendar's item in the menu ("Next: ...") and the event's Join item in the calendar submenu.
    const auto titleItems = [&] {
        return std::array{menu().actions().at(7), find(QStringLiteral("openMeetingURLClicked"))};
    };
    // The widths of the menu and of the calendar submenu with an event of this title in half an hour.
    const auto widthsWith = [&](const QString& title) {
        connectCalendar({event(QStringLiteral("a"), title, 30, 60, QUrl(QStringLiteral("https://zoom.us/j/123")))});
        return std::pair{menu().sizeHint().width(),
                         menu().findChild<QMenu*>(QStringLiteral("calendarMenu"))->sizeHint().width()};
    };
    // An ordinary title may fall a little short of where titles are cut.
    const int slack = 3 * QFontMetrics(menu().font()).averageCharWidth();
    for (AppLanguage language : {AppLanguage::en, AppLanguage::id}) {
        pet.setLanguage(language);
        settle();
        const std::string lang = rawValue(language).toStdString();
        const auto [menuWidth, calendarWidth] = widthsWith(ordinary);
        for (QAction* item : titleItems())
            EXPECT_TRUE(shown(item->text()).contains(ordinary)) << lang << ": " << shown(item->text()).toStdString();
        std::vector<std::pair<int, int>> longWidths;
        for (const QString& title : longTitles) {
            longWidths.push_back(widthsWith(title));
            EXPECT_LE(longWidths.back().first, menuWidth + slack) << lang << " " << title.size();
            EXPECT_LE(longWidths.back().second, calendarWidth + slack) << lang << " " << title.size();
            for (QAction* item : titleItems()) {
                const QString text = shown(item->text());
                EXPECT_TRUE(text.contains(title.left(20)) && text.contains(u'…')) << lang << ": " << text.toStdString();
                // Every ampersand escaped: none is lost as a mnemonic.
                EXPECT_EQ(MenuBarController::literalMenuText(text), item->text()) << lang;
            }
            // Whole where it takes a few lines, else cut after them: in the tip and in the tooltip, in lines.
            QString tooltip = QTextDocumentFragment::fromHtml(titleItems()[1]->toolTip()).toPlainText();
            EXPECT_LE(tooltip.count(u'\n'), MenuRowTip::kLines - 1) << lang;
            tooltip.remove(u'\n');
            for (const QString& shown : {tipWhileActive(7), tooltip}) {
                if (title.size() <= 100) {
                    EXPECT_EQ(shown, title) << lang;
                } else {
                    EXPECT_TRUE(shown.endsWith(u'…') && title.startsWith(shown.chopped(1)))
                        << lang << ": " << shown.toStdString();
                }
            }
        }
        // 100 characters or 500 of the same words: the same width.
        EXPECT_EQ(longWidths[0], longWidths[1]) << lang;
    }
    EXPECT_TRUE(menu().findChild<QMenu*>(QStringLiteral("calendarMenu"))->toolTipsVisible());
}

// The calendar item's whole title, cut in the item, shows in one tip while the item is the active row, reached
// by the keys or by the pointer, also once its submenu has opened. With another row active, or none, or the
// menu closed, no tip stays. In both languages, the tip covers neither its row, nor the pointer, nor the
// submenu, which on this small screen opens over the menu's right end.
TEST_F(MenuBarControllerTest, TheCalendarItemsWholeTitleShowsWhileItIsTheActiveRowOnly)
{
    QString title;
    while (title.size() < 120)
        title += QStringLiteral("Quarterly planning review with the whole team ");
    title.truncate(120);
    setUpMenu();
    connectCalendar({event(QStringLiteral("a"), title, 30, 60, QUrl(QStringLiteral("https://zoom.us/j/123"))),
                     event(QStringLiteral("b"), QStringLiteral("Standup"), 90)});
    for (AppLanguage language : {AppLanguage::en, AppLanguage::id}) {
        pet.setLanguage(language);
        settle();
        const std::string lang = rawValue(language).toStdString();
        QAction* item = nullptr;
        QAction* below = nullptr;
        QMenu* calendarMenu = nullptr;
        // Opening refills the menu.
        const auto open = [&] {
            QCursor::setPos(5, 5);
            menu().popup(QPoint(100, 40));
            settle();
            item = menu().actions().at(7);
            below = menu().actions().at(8);
            calendarMenu = item->menu();
        };
        open();
        ASSERT_NE(calendarMenu, nullptr);
        const auto tipOfItem = [&](const char* when) {
            const std::optional<QRect> tip = clearTipOf(*item, lang + " " + when);
            ASSERT_TRUE(tip) << lang << " " << when;
            EXPECT_EQ(shownTips()[0].text, title) << lang << " " << when;
            EXPECT_GE(tip->left(), menu().geometry().left()) << lang << " " << when;
            EXPECT_LE(tip->right(), menu().geometry().right()) << lang << " " << when;
        };
        const auto noTip = [&](const char* when) { EXPECT_TRUE(shownTips().empty()) << lang << " " << when; };
        const auto key = [&](QWidget& target, Qt::Key k) {
            QTest::keyClick(&target, k);
            settle();
        };

        // By the keys: as the item is reached, and again on the way back from the submenu.
        menu().setActiveAction(item);
        settle();
        tipOfItem("reached by the keys");
        key(menu(), Qt::Key_Down);
        ASSERT_EQ(menu().activeAction(), below) << lang;
        noTip("the next row active");
        key(menu(), Qt::Key_Up);
        tipOfItem("back by the keys");
        key(menu(), Qt::Key_Right);
        ASSERT_TRUE(calendarMenu->isVisible() && calendarMenu->activeAction()) << lang;
        noTip("a row of the submenu active");
        key(*calendarMenu, Qt::Key_Left);
        ASSERT_FALSE(calendarMenu->isVisible()) << lang;
        tipOfItem("back from the submenu");
        menu().hide();
        settle();
        noTip("the menu closed");

        // By the pointer: the submenu opening keeps it, clear of the submenu; another row takes it away.
        open();
        QTest::mouseMove(&menu(), menu().actionGeometry(item).center());
        ASSERT_TRUE(waitUntil([&] { return calendarMenu->isVisible(); })) << lang;
        settle();
        ASSERT_LT(calendarMenu->geometry().left(), menu().geometry().right()) << lang << ": the submenu is beside";
        tipOfItem("the submenu open");
        // The row above: the submenu opens over the menu's rows below the item.
        QAction* above = menu().actions().at(6);
        QTest::mouseMove(&menu(), menu().actionGeometry(above).center());
        ASSERT_TRUE(waitUntil([&] { return menu().activeAction() == above; })) << lang;
        settle();
        noTip("the pointer on another row");
        menu().hide();
        settle();
    }
}

// A title of thousands of characters shows cut after a few lines, in a tip on the screen that leaves its row,
// the pointer and the row's submenu free; the row stays active under the pointer, its submenu open.
TEST_F(MenuBarControllerTest, AFarTooLongTitleShowsCutInATipOnTheScreenOffItsRow)
{
    QString title;
    while (title.size() < 5600)
        title += QStringLiteral("Roadmap & budget review with platform, design and data teams ");
    setUpMenu();
    connectCalendar({event(QStringLiteral("a"), title, 30, 60, QUrl(QStringLiteral("https://zoom.us/j/123")))});
    for (AppLanguage language : {AppLanguage::en, AppLanguage::id}) {
        pet.setLanguage(language);
        settle();
        const std::string lang = rawValue(language).toStdString();
        const auto cutTipOf = [&](QAction& item, const char* when) {
            const std::optional<QRect> tip = clearTipOf(item, lang + " " + when);
            ASSERT_TRUE(tip) << lang << " " << when;
            const QString text = shownTips()[0].text;
            EXPECT_TRUE(text.endsWith(u'…') && title.startsWith(text.chopped(1))) << lang << " " << when;
            const int lineSpacing = QFontMetrics(QToolTip::font()).lineSpacing();
            EXPECT_LE(tip->height(), (MenuRowTip::kLines + 1) * lineSpacing) << lang << " " << when;
        };

        QCursor::setPos(5, 5);
        menu().popup(QPoint(100, 40));
        settle();
        QAction* item = menu().actions().at(7);
        menu().setActiveAction(item);
        settle();
        cutTipOf(*item, "by the keys");
        menu().hide();
        settle();

        menu().popup(QPoint(100, 40));
        settle();
        item = menu().actions().at(7);
        QTest::mouseMove(&menu(), menu().actionGeometry(item).center());
        ASSERT_TRUE(waitUntil([&] { return item->menu()->isVisible(); })) << lang;
        settle();
        EXPECT_EQ(menu().activeAction(), item) << lang;
        cutTipOf(*item, "by the pointer");
        menu().hide();
        settle();
    }
}

// The tip goes under its row, else above it, clear of the row's submenu and the pointer, on the screen. Its
// text here is 1200 px on one line, 20 px a line, at most 5 lines.
TEST(MenuRowTipTest, GoesUnderOrAboveItsRowClearOfItsSubmenuAndThePointer)
{
    const QRect screen(0, 0, 1000, 800);
    struct Case
    {
        const char* name;
        QRect row;
        QList<QRect> avoid;
        QRect expected;
        int textWidth = 1200;
    };
    const auto pointer = [](int x, int y) { return QRect(x, y, 1, 1); };
    const QRect row(100, 200, 300, 24);
    const QRect wideRow(100, 200, 600, 24);
    const Case cases[] = {
        {"room below", row, {}, QRect(100, 226, 300, 80)},
        {"a short text", row, {}, QRect(100, 226, 150, 20), 150},
        {"no room below", row.translated(0, 540), {}, QRect(100, 658, 300, 80)},
        {"past the right edge", row.translated(700, 0), {}, QRect(800, 226, 200, 100)},
        {"the submenu beside the menu on the right", row, {QRect(405, 196, 500, 150)}, QRect(100, 226, 300, 80)},
        {"the submenu beside the menu on the left",
         row.translated(500, 0),
         {QRect(95, 196, 500, 150)},
         QRect(600, 226, 300, 80)},
        // Along the part of the row the submenu leaves free.
        {"the submenu over the row's right end", wideRow, {QRect(500, 196, 500, 150)}, QRect(100, 226, 398, 80)},
        // Too little of the row is left: above the row and the submenu.
        {"the submenu over most of the row", wideRow, {QRect(250, 196, 750, 150)}, QRect(100, 154, 600, 40)},
        {"the submenu over the row near the bottom",
         wideRow.translated(0, 500),
         {QRect(500, 696, 500, 100)},
         QRect(100, 654, 600, 40)},
        // The keys leave the pointer anywhere.
        {"the pointer under the row", row, {pointer(150, 240)}, QRect(100, 118, 300, 80)},
        {"the pointer on the row", row, {pointer(150, 210)}, QRect(100, 226, 300, 80)},
        {"the pointer under a row at the top", row.translated(0, -190), {pointer(150, 60)}, QRect()},
    };
    for (const Case& c : cases) {
        const auto sizeAt = [&](int width) {
            const int lines = std::min(5, (c.textWidth + width - 1) / width);
            return QSize(std::min(width, c.textWidth), 20 * lines);
        };
        EXPECT_EQ(MenuRowTip::placement(c.row, sizeAt, screen, c.avoid), c.expected) << c.name;
    }
}

// At most a few lines, each within the width, reading as the text; the last cut with "…" where it goes on.
TEST(MenuRowTipTest, LaysOutAtMostAFewLinesCutWithAnEllipsis)
{
    const QFont font = QToolTip::font();
    const QString sentence = QStringLiteral("Roadmap & budget review with platform, design and data teams ");
    QString veryLong;
    while (veryLong.size() < 5600)
        veryLong += sentence;
    struct Case
    {
        const char* name;
        QString text;
        qreal width;
        bool whole;
    };
    const Case cases[] = {
        {"one line", QStringLiteral("Standup"), 300, true},
        {"a long title along a narrowed row", (sentence + sentence).left(120), 280, true},
        {"a very long title", veryLong, 590, false},
        {"one very long word", QString(500, u'&'), 590, false},
    };
    const QFontMetricsF metrics(font);
    for (const Case& c : cases) {
        const MenuRowTip::Lines laid = MenuRowTip::layOut(c.text, font, c.width);
        const QString shown = laid.lines.join(QString());
        ASSERT_FALSE(laid.lines.isEmpty()) << c.name;
        EXPECT_LE(laid.lines.size(), MenuRowTip::kLines) << c.name;
        EXPECT_LE(laid.width, c.width) << c.name;
        for (const QString& line : laid.lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), c.width) << c.name << ": " << line.toStdString();
        if (c.whole) {
            EXPECT_EQ(shown, c.text) << c.name;
        } else {
            EXPECT_EQ(laid.lines.size(), MenuRowTip::kLines) << c.name;
            EXPECT_TRUE(shown.endsWith(u'…') && c.text.startsWith(shown.chopped(1))) << c.name;
            // Cut at the end of the last line, not sooner.
            EXPECT_GT(metrics.horizontalAdvance(laid.lines.last()), c.width / 2) << c.name;
        }
    }
}

// --- rebuilding ---

TEST_F(MenuBarControllerTest, ChangesRebuildInALaterTurnOnceAndLanguageChoiceAtOnce)
{
    setUpMenu();
    QAction* header = menu().actions().at(0);
    pet.setName(QStringLiteral("Nori"));
    pet.setCoins(7);
    pet.setHunger(10);
    // Not inside the pet state's announcement: the menu still shows the old state.
    EXPECT_EQ(menu().actions().at(0), header);
    settle();
    EXPECT_EQ(shown(menu().actions().at(0)->text()), QStringLiteral("🐈 Nori (Lv. 1 Baby)"));
    EXPECT_EQ(shown(menu().actions().at(1)->text()), QStringLiteral("Fullness: 10%  •  Happiness: 85%  •  7 Coins"));

    // The language command rebuilds before it returns.
    choose(QStringLiteral("selectLanguageClicked"), 1);
    EXPECT_EQ(pet.language(), AppLanguage::id);
    EXPECT_EQ(shown(menu().actions().last()->text()), QStringLiteral("Keluar dari Nookling"));
    EXPECT_EQ(scene.storage.load()->language(), AppLanguage::id);
}

TEST_F(MenuBarControllerTest, AThousandRebuildsLeaveNoObjectsBehind)
{
    setUpMenu();
    const auto objects = [&] { return menu().findChildren<QObject*>().size(); };
    const qsizetype before = objects();
    for (int i = 0; i < 1000; ++i) {
        pet.tickDecay(10);
        settle();
    }
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(menu().actions().size(), 18);
}

// --- commands ---

TEST_F(MenuBarControllerTest, WindowAndFocusCommands)
{
    setUpMenu();
    scene.screen.pointer = QPointF(400, 300);
    choose(QStringLiteral("summonClicked"));
    EXPECT_EQ(scene.movement.windowOrigin(), QPointF(330, 230));

    choose(QStringLiteral("toggleGhostMode"));
    EXPECT_TRUE(pet.isGhostMode());
    EXPECT_TRUE(window.panel()->ignoresMouseEvents());
    settle();
    choose(QStringLiteral("toggleGhostMode"));
    EXPECT_FALSE(pet.isGhostMode());

    choose(QStringLiteral("togglePomodoro"));
    EXPECT_EQ(scene.pomodoro.state(), PomodoroState::focusing);
    EXPECT_EQ(scene.pomodoro.secondsRemaining(), 25 * 60);
    settle();
    choose(QStringLiteral("togglePomodoro"));
    EXPECT_EQ(scene.pomodoro.state(), PomodoroState::idle);

    // During a break the item starts a new focus period.
    scene.pomodoro.startBreak(5);
    settle();
    choose(QStringLiteral("togglePomodoro"));
    EXPECT_EQ(scene.pomodoro.state(), PomodoroState::focusing);
}

TEST_F(MenuBarControllerTest, WellnessItemsForceTheirPromptPastTheCoolDown)
{
    setUpMenu();
    const std::pair<const char*, DialogueCategory> cases[] = {
        {"triggerStandUpClicked", DialogueCategory::standUp},
        {"triggerEyeRestClicked", DialogueCategory::eyeRest},
        {"triggerPostureClicked", DialogueCategory::posture},
        {"triggerWristClicked", DialogueCategory::wristRelief},
        {"triggerHydrationClicked", DialogueCategory::hydration},
    };
    for (const auto& [command, category] : cases) {
        // Each replaces the one before at once, inside the cool-down the previous one started.
        choose(QString::fromLatin1(command));
        ASSERT_TRUE(scene.dialogue.activeDialogue()) << command;
        EXPECT_EQ(scene.dialogue.activeDialogue()->category(), category) << command;
        settle();
    }
    choose(QStringLiteral("triggerWrapUpClicked"));
    ASSERT_TRUE(scene.dialogue.activeDialogue());
    EXPECT_EQ(scene.dialogue.activeDialogue()->category(), DialogueCategory::dailyRitual);
}

TEST_F(MenuBarControllerTest, BreathingOpensTheFocusTabWithTheOverlayAndStartsFourCycles)
{
    setUpMenu();
    hud.setSelectedTab(HUDTab::care);
    choose(QStringLiteral("triggerBreathingClicked"));
    EXPECT_TRUE(window.isHUDShowing());
    EXPECT_EQ(hud.selectedTab(), HUDTab::focus);
    EXPECT_TRUE(hud.isShowingBreathingOverlay());
    EXPECT_TRUE(breathing.isActive());
    EXPECT_EQ(breathing.totalCycles(), 4);
}

TEST_F(MenuBarControllerTest, CalendarCommandsConnectAndRefresh)
{
    provider.mockEvents = {event(QStringLiteral("a"), QStringLiteral("Standup"), 45)};
    setUpMenu();
    choose(QStringLiteral("connectCalendarClicked"));
    EXPECT_EQ(provider.accessRequests, 1);
    EXPECT_TRUE(calendar.isAuthorized());
    settle();
    EXPECT_EQ(shown(menu().actions().at(7)->text()), QStringLiteral("📅 Next: Standup (in 45m)"));

    const size_t fetches = provider.eventLookaheads.size();
    choose(QStringLiteral("refreshCalendarClicked"));
    EXPECT_EQ(provider.eventLookaheads.size(), fetches + 1);
}

TEST_F(MenuBarControllerTest, SpeciesChoiceEndsAnImportedSheetAndSparkles)
{
    setUpMenu();
    QImage sheet(16, 16, QImage::Format_ARGB32);
    sheet.fill(Qt::red);
    atlas.loadAtlas(sheet, QStringLiteral("Imported"), false);
    // The species already set still ends the imported sheet.
    choose(QStringLiteral("selectSpeciesClicked"), 0);
    EXPECT_EQ(pet.species(), PetSpecies::puppetCat);
    EXPECT_FALSE(atlas.isAtlasActive());
    EXPECT_EQ(scene.particles.particles().size(), 5u);

    settle();
    choose(QStringLiteral("selectSpeciesClicked"), 2);
    EXPECT_EQ(pet.species(), PetSpecies::puppetDragon);

    // An item whose represented value is not a species does nothing.
    settle();
    QAction* item = find(QStringLiteral("selectSpeciesClicked"), 3);
    item->setData(42);
    item->trigger();
    EXPECT_EQ(pet.species(), PetSpecies::puppetDragon);
}

TEST_F(MenuBarControllerTest, ImportLoadsTheChosenImageNamedAfterTheFile)
{
    setUpMenu();
    QTemporaryDir dir;
    choosePicture(dir, QStringLiteral("Grumpy Cat.final.png"));
    ASSERT_FALSE(HasFatalFailure());

    choose(QStringLiteral("importCustomPetClicked"));
    settle();
    EXPECT_EQ(fileDialogs, 1);
    // Read off the main thread, installed on it.
    ASSERT_TRUE(waitUntil([&] { return !atlas.isLoadingInBackground(); }, 30000));
    EXPECT_TRUE(atlas.isAtlasActive());
    EXPECT_EQ(atlas.petName(), QStringLiteral("Grumpy Cat.final"));

    // Cancelled, or a file that is no image: nothing changes.
    atlas.unloadAtlas();
    chosenFile.clear();
    settle();
    choose(QStringLiteral("importCustomPetClicked"));
    settle();
    chosenFile = dir.filePath(QStringLiteral("notes.png"));
    QFile text(chosenFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    settle();
    choose(QStringLiteral("importCustomPetClicked"));
    settle();
    EXPECT_EQ(fileDialogs, 3);
    ASSERT_TRUE(waitUntil([&] { return !atlas.isLoadingInBackground(); }, 30000));
    EXPECT_FALSE(atlas.isAtlasActive());
}

// The file dialog runs an event loop of its own, in which the pet may change and the menu be rebuilt, its old
// submenus and items deleted. Chosen by key, by mouse or by its key equivalent in the open menu, the import's
// submenu and item outlive the dispatch of the item; the dialog comes after it, and the menu ends up current.
TEST_F(MenuBarControllerTest, TheImportDialogLeavesTheMenuThatFiredItWhole)
{
    setUpMenu();
    QTemporaryDir dir;
    choosePicture(dir, QStringLiteral("fox.png"));
    ASSERT_FALSE(HasFatalFailure());

    QPointer<QMenu> puppets;
    QPointer<QAction> item;
    QString newName;
    bool deletedInDialog = false;
    // The dialog's event loop: the pet's change rebuilds the menu there, and the old items are deleted.
    whileChoosing = [&] {
        pet.setName(newName);
        QEventLoop loop;
        QMetaObject::invokeMethod(
            &loop,
            [&loop] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                loop.quit();
            },
            Qt::QueuedConnection);
        loop.exec();
        deletedInDialog = puppets.isNull() && item.isNull();
    };

    const std::pair<const char*, const char*> ways[] = {{"key", "Nori"}, {"mouse", "Mochi"}, {"Ctrl+I", "Kiko"}};
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(way);
        newName = QString::fromLatin1(name);
        const int dialogs = fileDialogs;
        deletedInDialog = false;
        // Opening refills the menu: its items are those it has once open.
        menu().popup(QPoint(200, 200));
        item = find(QStringLiteral("importCustomPetClicked"));
        ASSERT_TRUE(item);
        puppets = qobject_cast<QMenu*>(item->parent());
        ASSERT_TRUE(puppets);
        menu().setActiveAction(puppets->menuAction());
        QTest::keyClick(&menu(), Qt::Key_Right);
        ASSERT_TRUE(puppets->isVisible());

        if (way == std::string_view("mouse")) {
            QTest::mouseClick(puppets, Qt::LeftButton, {}, puppets->actionGeometry(item).center());
        } else if (way == std::string_view("key")) {
            puppets->setActiveAction(item);
            QTest::keyClick(puppets, Qt::Key_Return);
        } else {
            QTest::keyClick(puppets, Qt::Key_I, Qt::ControlModifier);
        }
        EXPECT_FALSE(menu().isVisible());
        EXPECT_TRUE(puppets) << "the submenu went while it dispatched its item";
        EXPECT_TRUE(item) << "the item went while its menu dispatched it";

        settle();
        EXPECT_EQ(fileDialogs, dialogs + 1);
        // The dialog's loop did delete them: the menu was rebuilt from the pet as it changed.
        EXPECT_TRUE(deletedInDialog);
        EXPECT_EQ(shown(menu().actions().at(0)->text()), QStringLiteral("🐈 %1 (Lv. 1 Baby)").arg(newName));
        ASSERT_TRUE(waitUntil([&] { return !atlas.isLoadingInBackground(); }, 30000));
        EXPECT_TRUE(atlas.isAtlasActive());
        EXPECT_EQ(atlas.petName(), QStringLiteral("fox"));
        atlas.unloadAtlas();
    }
}

TEST(MenuBarControllerNames, ImportedPetNameDropsOnlyTheLastSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/fox.png", "fox"},
        {"/home/u/Grumpy Cat.final.jpeg", "Grumpy Cat.final"},
        {"/home/u/sheet", "sheet"},
        {"/home/u/.hidden", ".hidden"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(MenuBarController::importedPetName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST_F(MenuBarControllerTest, PreferencesFlipAndShowAtOnce)
{
    setUpMenu();
    choose(QStringLiteral("toggleLaunchAtLogin"));
    EXPECT_EQ(login.requests, std::vector<bool>{true});
    EXPECT_TRUE(find(QStringLiteral("toggleLaunchAtLogin"))->isChecked());

    choose(QStringLiteral("toggleSound"));
    EXPECT_FALSE(pet.isSoundEnabled());
    EXPECT_FALSE(find(QStringLiteral("toggleSound"))->isChecked());
    EXPECT_FALSE(scene.storage.load()->isSoundEnabled());
}

TEST_F(MenuBarControllerTest, QuitSavesThePetThenTerminates)
{
    setUpMenu();
    pet.setCoins(321);
    choose(QStringLiteral("quitApp"));
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(scene.storage.load()->coins(), 321);
}

TEST_F(MenuBarControllerTest, AdoptOpensTheOnboardingWindow)
{
    setUpMenu();
    choose(QStringLiteral("showOnboardingClicked"));
    EXPECT_NE(onboarding.window(), nullptr);
    onboarding.closeOnboarding();
}

// --- key equivalents ---

TEST(MenuBarControllerKeys, AKeyPressStandsForTheKeyItsItemShows)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* equivalent;
    };
    const Case cases[] = {
        {"plain", Qt::Key_Q, Qt::ControlModifier, "Ctrl+Q"},
        {"keypad digit", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+1"},
        // Qt reports a letter alike with Shift and without: the Shift is the user's.
        {"shifted letter", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Q"},
        // A digit reported with Shift was typed with it (the French layouts' top row).
        {"digit typed with shift", Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+2"},
        {"sign typed with shift", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+!"},
        {"another modifier", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+Q"},
    };
    for (const Case& c : cases) {
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(MenuBarController::keyEquivalent(press).toString(), QString::fromLatin1(c.equivalent)) << c.name;
    }
}

// Each key equivalent the menu shows, pressed while the menu or one of its submenus is open, runs its item as a
// click does and closes the whole menu: from the top menu, and from inside a submenu for an item of the top menu,
// of that submenu and of another. A disabled item does nothing and the menu stays open, as does a key no item
// shows. With the menu closed, no key runs an item.
TEST_F(MenuBarControllerTest, KeyEquivalentsOfTheOpenMenuRunTheirItems)
{
    trayAvailable = false;
    setUpMenu();
    struct Case
    {
        QKeyCombination key;
        // The item that ran, as "command" or "command:value"; none when nothing should run.
        const char* ran;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_S, "summonClicked"},
        {Qt::CTRL | Qt::Key_F, "togglePomodoro"},
        {Qt::CTRL | Qt::Key_W, "triggerWrapUpClicked"},
        {Qt::CTRL | Qt::Key_N, "showOnboardingClicked"},
        {Qt::CTRL | Qt::Key_R, "triggerHydrationClicked"},
        {Qt::CTRL | Qt::Key_B, "triggerBreathingClicked"},
        {Qt::CTRL | Qt::Key_1, "selectSpeciesClicked:puppetCat"},
        {Qt::CTRL | Qt::Key_2, "selectSpeciesClicked:puppetCapybara"},
        {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_3), "selectSpeciesClicked:puppetDragon"},
        {Qt::CTRL | Qt::Key_4, "selectSpeciesClicked:puppetShadow"},
        {Qt::CTRL | Qt::Key_I, "importCustomPetClicked"},
        {Qt::CTRL | Qt::Key_Q, "quitApp"},
        // Click-through, disabled without a tray.
        {Qt::CTRL | Qt::Key_G, ""},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Q, ""},
        {Qt::CTRL | Qt::Key_5, ""},
    };
    for (const char* from : {"statusMenu", "puppetMenu"}) {
        for (const Case& c : cases) {
            const QString name = QStringLiteral("%1 from %2").arg(QKeySequence(c.key).toString(), from);
            SCOPED_TRACE(name.toStdString());
            // Opening refills the menu: its items are those it has once open.
            menu().popup(QPoint(200, 200));
            QStringList ran;
            const std::function<void(QMenu&)> record = [&](QMenu& m) {
                for (QAction* item : m.actions()) {
                    QObject::connect(item, &QAction::triggered, &menu(), [&ran, item] {
                        const QString value = item->data().toString();
                        ran << (value.isEmpty() ? item->objectName() : item->objectName() + u':' + value);
                    });
                    if (item->menu())
                        record(*item->menu());
                }
            };
            record(menu());
            auto* open = menu().findChild<QMenu*>(QString::fromLatin1(from));
            if (!open) {
                open = &menu();
            } else {
                menu().setActiveAction(open->menuAction());
                QTest::keyClick(&menu(), Qt::Key_Right);
            }
            ASSERT_EQ(QApplication::activePopupWidget(), open);

            QTest::keyClick(open, c.key.key(), c.key.keyboardModifiers());
            const bool runs = *c.ran != '\0';
            EXPECT_EQ(ran.join(u',').toStdString(), c.ran);
            EXPECT_EQ(QApplication::activePopupWidget(), runs ? nullptr : open);

            menu().hide();
            settle();
            onboarding.closeOnboarding();
        }
    }
    // Quit, from each menu.
    EXPECT_EQ(terminations, 2);

    // Closed, the menu's keys are nobody's: not the pet's, nor the HUD's.
    window.showHUD();
    const PetSpecies species = pet.species();
    for (QWidget* target : {static_cast<QWidget*>(window.panel()), static_cast<QWidget*>(window.hudPanel())}) {
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_2, Qt::ControlModifier);
    }
    EXPECT_EQ(terminations, 2);
    EXPECT_EQ(pet.species(), species);
}

// The pet's right-click opens the menu whether or not the paw sits in a tray.
TEST_F(MenuBarControllerTest, RightClickOnThePetOpensTheMenuWithAndWithoutATray)
{
    setUpMenu();
    trayAvailable = true;
    Q_EMIT window.contextMenuRequested(QPoint(200, 200));
    EXPECT_TRUE(menu().isVisible());
    menu().hide();
    settle();

    trayAvailable = false;
    Q_EMIT window.contextMenuRequested(QPoint(200, 200));
    EXPECT_TRUE(menu().isVisible());
    // No rebuild while it is open: the change lands once it has closed.
    QAction* header = menu().actions().at(0);
    pet.setName(QStringLiteral("Nori"));
    settle();
    EXPECT_EQ(menu().actions().at(0), header);
    menu().hide();
    settle();
    EXPECT_EQ(shown(menu().actions().at(0)->text()), QStringLiteral("🐈 Nori (Lv. 1 Baby)"));
}

TEST_F(MenuBarControllerTest, AClickThroughPetIsMadeReachableWhereThereIsNoTray)
{
    // Saved by a desktop with a tray; here only the pet opens the menu, so it has to take clicks again.
    pet.setIsGhostMode(true);
    trayAvailable = false;
    setUpMenu();
    EXPECT_FALSE(pet.isGhostMode());
    EXPECT_FALSE(window.panel()->ignoresMouseEvents());
}

TEST(MenuBarControllerPaw, PawIsDrawnInColour)
{
    const QImage paw = MenuBarController::pawPixmap(32).toImage();
    int coloured = 0;
    for (int y = 0; y < paw.height(); ++y)
        for (int x = 0; x < paw.width(); ++x) {
            const QColor c = paw.pixelColor(x, y);
            if (c.alpha() > 128 && c.saturation() > 60)
                ++coloured;
        }
    EXPECT_GT(coloured, 20);
}

namespace {

// The menu and every submenu under it, the menu first.
QList<QMenu*> menusUnder(QMenu& menu)
{
    QList<QMenu*> all{&menu};
    for (QAction* a : menu.actions())
        if (a->menu())
            all << menusUnder(*a->menu());
    return all;
}

// How light a menu is drawn: the mean lightness of its pixels, 0 to 1.
double drawnLightness(QMenu& menu)
{
    const QImage image = menu.grab().toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightnessF();
    return sum / std::max(1, image.width() * image.height());
}

} // namespace

// The tray menu and the pet's right-click menu are one menu: light or dark as the desktop's appearance is,
// submenus and symbols too, and turning at once when it turns.
TEST_F(MenuBarControllerTest, TheMenusFollowTheAppearanceAndTurnWithIt)
{
    setUpMenu();
    menu().popup(QPoint(100, 100));
    for (bool dark : {true, false, true}) {
        // While open, too: the menu is not rebuilt before it closes.
        scene.appearance.setDark(dark);
        for (QMenu* m : menusUnder(menu())) {
            const std::string what = m->title().toStdString() + (dark ? " dark" : " light");
            if (dark)
                EXPECT_LT(drawnLightness(*m), 0.35) << what;
            else
                EXPECT_GT(drawnLightness(*m), 0.65) << what;
            const QPalette palette = m->palette();
            EXPECT_GE(ThemeTokens::contrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)), 4.5)
                << what;
        }
        // The symbols are drawn in the text's colour.
        const QImage icon = find(QStringLiteral("summonClicked"))->icon().pixmap(16).toImage();
        double ink = 0;
        double weight = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                ink += c.lightnessF() * c.alphaF();
                weight += c.alphaF();
            }
        ASSERT_GT(weight, 0);
        if (dark)
            EXPECT_GT(ink / weight, 0.6);
        else
            EXPECT_LT(ink / weight, 0.4);
    }
    menu().hide();
}

// Every check box reads at 3:1 or more against its menu, checked or not, light and dark: its outline, in
// painted pixels.
TEST_F(MenuBarControllerTest, CheckBoxesStandOutFromTheMenuInBothSchemes)
{
    setUpMenu();
    for (bool dark : {false, true}) {
        scene.appearance.setDark(dark);
        int boxes = 0;
        for (QMenu* m : menusUnder(menu())) {
            m->resize(m->sizeHint());
            const QImage image = m->grab().toImage();
            for (QAction* a : m->actions()) {
                // An item with a symbol shows no box.
                if (!a->isCheckable() || !a->icon().isNull())
                    continue;
                ++boxes;
                const std::string what = shown(a->text()).toStdString() + (dark ? " dark" : " light");
                const QRect row = m->actionGeometry(a);
                const QColor background = image.pixelColor(row.right() - 2, row.center().y());
                const auto stands = [&](int x, int y) {
                    return ThemeTokens::contrastRatio(image.pixelColor(x, y), background) >= 3;
                };
                // The box sits at the row's start, before the text.
                QRect box;
                for (int y = row.top(); y <= row.bottom(); ++y)
                    for (int x = row.left(); x < row.left() + row.height(); ++x)
                        if (stands(x, y))
                            box |= QRect(x, y, 1, 1);
                EXPECT_GE(box.width(), 10) << what;
                EXPECT_GE(box.height(), 10) << what;
                // Its outline is closed.
                int edge = 0;
                int standing = 0;
                for (int x = box.left(); x <= box.right(); ++x)
                    for (int y : {box.top(), box.bottom()})
                        ++edge, standing += stands(x, y);
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x : {box.left(), box.right()})
                        ++edge, standing += stands(x, y);
                EXPECT_GE(standing, edge * 9 / 10) << what;
            }
        }
        // The two languages and the two preferences.
        EXPECT_EQ(boxes, 4);
    }
}

// Every item's text and shortcut fit its row, in both languages and with names of any length, and the menu
// fits a 1280 x 720 screen.
TEST_F(MenuBarControllerTest, EveryItemShowsWholeWithNamesOfAnyLength)
{
    setUpMenu();
    connectCalendar({event(QStringLiteral("a"), QStringLiteral("Quarterly planning with the whole design team"), 30, 60,
                           QUrl(QStringLiteral("https://meet.example.com/abc-defg-hij")))});
    const QString names[] = {QStringLiteral("Q"), QStringLiteral("Mochi2"), QStringLiteral("Professor Whiskers 3"),
                             QStringLiteral("Lady Marmalade Butterscotch Fluffington-Whiskerton of Purrington")};
    for (AppLanguage language : {AppLanguage::en, AppLanguage::id})
        for (const QString& name : names) {
            pet.setLanguage(language);
            pet.setName(name);
            pet.setCoins(123456);
            settle();
            for (QMenu* m : menusUnder(menu())) {
                const std::string what =
                    rawValue(language).toStdString() + " \"" + name.toStdString() + "\" " + m->title().toStdString();
                const QSize size = m->sizeHint();
                EXPECT_LE(size.width(), 1280) << what;
                EXPECT_LE(size.height(), 720) << what;
                const QFontMetricsF metrics(m->font());
                for (QAction* a : m->actions()) {
                    if (a->isSeparator())
                        continue;
                    const QRect row = m->actionGeometry(a);
                    double needed = metrics.horizontalAdvance(shown(a->text())) + 16;
                    if (!a->shortcut().isEmpty())
                        needed += 8 + metrics.horizontalAdvance(a->shortcut().toString(QKeySequence::NativeText));
                    EXPECT_GE(row.width(), needed) << what << ": " << shown(a->text()).toStdString();
                    for (QAction* other : m->actions()) {
                        if (other != a && !other->isSeparator()) {
                            EXPECT_FALSE(row.intersects(m->actionGeometry(other))) << what;
                        }
                    }
                }
            }
        }
}
