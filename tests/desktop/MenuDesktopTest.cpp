// The status menu of the real nookling: from the paw in a real tray host (tint2's system tray), and from a
// right-click on the pet where the desktop has no tray. Quitting from it saves the pet and ends the process.
#include "DesktopSession.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace {

class MenuDesktopTest : public DesktopSession
{
protected:
    void TearDown() override
    {
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.terminate();
            m_tray.waitForFinished(3000);
        }
        DesktopSession::TearDown();
    }

    // tint2 with only a system tray, in the top-right corner.
    void startTray()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("tint2")).isEmpty())
            GTEST_SKIP() << "tint2 is not installed";
        const QString config = m_home.filePath(QStringLiteral("tint2rc"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("panel_items = S\n"
                   "panel_position = top right horizontal\n"
                   "panel_size = 120 32\n"
                   "panel_background_id = 0\n"
                   "systray_padding = 4 4 4\n"
                   "systray_icon_size = 24\n");
        file.close();
        start(m_tray, QStringLiteral("tint2"), {QStringLiteral("-c"), config});
        // The tray is there once it owns the system tray selection.
        ASSERT_TRUE(waitFor([&] {
            return !run("xdotool", {"search", "--class", "tint2"}).trimmed().isEmpty();
        })) << "tint2 did not start";
    }

    // The first visible window of the app that was not there before and passes `fits`.
    QString newWindow(const QSet<QString>& before, const std::function<bool(const Geometry&)>& fits = {}) const
    {
        for (const QString& id : appWindows()) {
            if (before.contains(id))
                continue;
            const std::optional<Geometry> g = geometry(id);
            if (g && (!fits || fits(*g)))
                return id;
        }
        return {};
    }

    // Quit is the last item: the menu takes the keyboard, Up from no item selects the last one.
    void chooseQuit(const QString& menu)
    {
        const qint64 before = QFileInfo(stateFile()).lastModified().toMSecsSinceEpoch();
        QThread::msleep(50);
        run("xdotool", {"key", "--clearmodifiers", "Up", "Return"});
        ASSERT_TRUE(m_app.waitForFinished(10000)) << "the app is still running after Quit; menu " << menu.toStdString();
        EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_app.exitCode(), 0);
        // Saved on the way out.
        EXPECT_GT(QFileInfo(stateFile()).lastModified().toMSecsSinceEpoch(), before);
        QFile file(stateFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NO_THROW(StorageService::decode(file.readAll()));
    }

    void screenshot(const char* name)
    {
        const QString shot = QStringLiteral(NOOK_ARTIFACT_DIR "/") + QString::fromLatin1(name);
        QFile::remove(shot);
        run("import", {"-window", "root", shot});
    }

    QProcess m_tray;
};

} // namespace

TEST_F(MenuDesktopTest, ThePawInTheTrayOpensTheMenuAndQuitSavesAndEnds)
{
    startDesktop();
    if (IsSkipped() || HasFatalFailure())
        return;
    startTray();
    if (IsSkipped() || HasFatalFailure())
        return;
    writeAdoptedPet();
    startApp();

    // The paw: a small window of ours docked in the tray at the top of the screen.
    QString paw;
    ASSERT_TRUE(waitFor([&] {
        paw = newWindow({}, [](const Geometry& g) { return g.width <= 48 && g.height <= 48 && g.y < 40; });
        return !paw.isEmpty();
    })) << "no tray icon appeared";
    const std::optional<Geometry> g = geometry(paw);
    ASSERT_TRUE(g);

    // A left click on the paw opens the menu below it.
    const QSet<QString> before = appWindows();
    run("xdotool", {"mousemove", "--sync", QString::number(g->x + g->width / 2), QString::number(g->y + g->height / 2),
                    "click", "1"});
    QString menu;
    ASSERT_TRUE(waitFor([&] {
        menu = newWindow(before, [](const Geometry& m) { return m.width > 150 && m.height > 200; });
        return !menu.isEmpty();
    })) << "the menu did not open";
    QThread::msleep(300);
    screenshot("menu-tray.png");
    chooseQuit(menu);
}

TEST_F(MenuDesktopTest, WithoutATrayARightClickOnThePetOpensTheSameMenu)
{
    startAdoptedPet();
    if (IsSkipped() || HasFatalFailure())
        return;

    const std::optional<StandingPet> pet = landedPet();
    ASSERT_TRUE(pet);
    const Geometry* g = &pet->geometry;
    const QSet<QString> before = appWindows();
    run("xdotool",
        {"mousemove", "--sync", QString::number(g->x + kPanel / 2), QString::number(g->y + kPanel / 2), "click", "3"});
    QString menu;
    ASSERT_TRUE(waitFor([&] {
        menu = newWindow(before, [](const Geometry& m) { return m.width > 150 && m.height > 200; });
        return !menu.isEmpty();
    })) << "the menu did not open";
    QThread::msleep(300);
    screenshot("menu-pet.png");
    chooseQuit(menu);
}

namespace {

// A later launch with nothing to hand over, as the desktop entry starts it.
class ReopenDesktopTest : public MenuDesktopTest
{
protected:
    void launchAgain()
    {
        QProcess again;
        start(again, QStringLiteral(NOOK_NOOKLING_BINARY), {});
        ASSERT_TRUE(again.waitForFinished(15000)) << "the later launch did not return";
        EXPECT_EQ(again.exitCode(), 0) << again.readAll().constData();
    }

    QString onboardingWindow() const
    {
        const QByteArray out =
            run("xdotool", {"search", "--onlyvisible", "--name", "Find Your Desktop Companion"}).trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    void writePet(bool ghostMode)
    {
        writeAdoptedPet();
        QFile file(stateFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto pet = StorageService::decode(file.readAll());
        file.close();
        pet->setIsGhostMode(ghostMode);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(StorageService::encode(*pet));
    }
};

} // namespace

// Without a tray, closing the adoption screen left nothing on the screen; launching again brings it back.
TEST_F(ReopenDesktopTest, ALaterLaunchBringsBackTheClosedAdoptionScreen)
{
    startDesktop();
    if (IsSkipped() || HasFatalFailure())
        return;
    startApp();
    QString window;
    ASSERT_TRUE(waitFor([&] { return !(window = onboardingWindow()).isEmpty(); })) << "no onboarding window";
    ASSERT_TRUE(waitFor([&] { return run("xdotool", {"getactivewindow"}).trimmed() == window.toLatin1(); }, 5000));
    run("xdotool", {"key", "--clearmodifiers", "alt+F4"});
    ASSERT_TRUE(waitFor([&] { return appWindows().isEmpty(); }, 5000)) << "the adoption screen did not close";

    launchAgain();
    EXPECT_TRUE(waitFor([&] { return !onboardingWindow().isEmpty(); })) << "the adoption screen did not come back";
    EXPECT_TRUE(petWindow().isEmpty()) << "no pet before adoption";
    screenshot("reopen-adoption.png");
}

// An adopted pet comes to the pointer with the control panel open, and click-through goes off.
TEST_F(ReopenDesktopTest, ALaterLaunchSummonsThePetWithTheHUDAndEndsClickThrough)
{
    startDesktop();
    if (IsSkipped() || HasFatalFailure())
        return;
    // With a tray, a click-through pet stays click-through at start.
    startTray();
    if (IsSkipped() || HasFatalFailure())
        return;
    writePet(true);
    startApp();
    const std::optional<StandingPet> standing = landedPet();
    ASSERT_TRUE(standing);
    const QString pet = standing->window;

    run("xdotool", {"mousemove", "--sync", "500", "400"});
    const QSet<QString> before = appWindows();
    launchAgain();
    // The pet's centre goes to the pointer (it may fall from there afterwards, but not sideways far).
    EXPECT_TRUE(waitFor([&] {
        const std::optional<Geometry> g = geometry(pet);
        return g && std::abs(g->x + kPanel / 2 - 500) <= 40;
    })) << "the pet did not come to the pointer";
    QString hud;
    EXPECT_TRUE(waitFor([&] {
        hud = newWindow(before, [](const Geometry& g) { return g.width >= 300 && g.height >= 300; });
        return !hud.isEmpty();
    })) << "the HUD did not open";
    QThread::msleep(300);
    screenshot("reopen-pet.png");

    // Saved on the way out: click-through is off.
    m_app.terminate();
    ASSERT_TRUE(m_app.waitForFinished(10000));
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(StorageService::decode(file.readAll())->isGhostMode());
}

namespace {

// The menu of a pet whose next event's title is far too long for the calendar item, on a desktop without a
// tray, in each language.
class CalendarTipDesktopTest : public MenuDesktopTest, public ::testing::WithParamInterface<AppLanguage>
{
protected:
    // The title at most `size` characters long (without a blank at its end).
    static QString title(qsizetype size = 200)
    {
        QString text;
        while (text.size() < size)
            text += QStringLiteral("Quarterly planning review with the whole team ");
        return text.left(size).trimmed();
    }

    // The adopted pet in the language, the calendar connected (without alerts) and one event in 50 minutes.
    void writePetAndCalendar(const QString& eventTitle = title())
    {
        writeAdoptedPet();
        QFile file(stateFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto pet = StorageService::decode(file.readAll());
        file.close();
        pet->setLanguage(GetParam());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(StorageService::encode(*pet));
        file.close();

        writeCalendarEvent(eventTitle);
    }

    // Opens the menu with a right-click on the pet, then takes the pointer off it; the menu's window.
    QString openMenu()
    {
        const std::optional<StandingPet> pet = landedPet();
        if (!pet)
            return {};
        m_before = appWindows();
        return rightClickForTheMenu(QPoint(pet->geometry.x + kPanel / 2, pet->geometry.y + kPanel / 2));
    }

    // Opens the menu with a right-click at `at` on the pet, then takes the pointer off it; the menu's window.
    QString rightClickForTheMenu(QPoint at)
    {
        run("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "3"});
        QString menu;
        waitFor([&] {
            menu = newWindow(m_before, [](const Geometry& m) { return m.width > 150 && m.height > 200; });
            return !menu.isEmpty();
        });
        if (!menu.isEmpty())
            m_before.insert(menu);
        run("xdotool", {"mousemove", "--sync", "0", "0"});
        return menu;
    }

    // The app's windows that came after the menu and lie over the menu itself (not beside it, as a submenu
    // does), with their names.
    QList<std::pair<QString, Geometry>> overMenu(const Geometry& menu) const
    {
        const QRect inside = QRect(menu.x, menu.y, menu.width, menu.height).adjusted(8, 8, -8, -8);
        QList<std::pair<QString, Geometry>> found;
        for (const QString& id : appWindows()) {
            const std::optional<Geometry> g = geometry(id);
            if (m_before.contains(id) || !g || !QRect(g->x, g->y, g->width, g->height).intersects(inside))
                continue;
            found.append({QString::fromUtf8(run("xdotool", {"getwindowname", id})).trimmed(), *g});
        }
        return found;
    }

    // A new window beside the menu: its submenu.
    std::optional<Geometry> submenu(const Geometry& menu) const
    {
        const QString id = newWindow(m_before, [&](const Geometry& g) {
            return g.height > 40 && (g.x >= menu.x + menu.width - 8 || g.x + g.width <= menu.x + 8);
        });
        return id.isEmpty() ? std::nullopt : geometry(id);
    }

    void screenshotAs(const char* what)
    {
        const QByteArray name = "calendar-tip-" + QByteArray(what) + "-" + rawValue(GetParam()).toLatin1() + ".png";
        screenshot(name.constData());
    }

    // The menu's window and place, and the tips over it.
    struct OpenMenu
    {
        QString window;
        std::optional<Geometry> geometry;
        QList<std::pair<QString, Geometry>> tips;
    };

    // The pet and its calendar on the desktop, the menu open and the calendar item reached by the keys (Summon,
    // Focus: click-through is off without a tray; then the item), once a tip shows over the menu; skips without
    // the tools.
    void reachTheItemByTheKeys(OpenMenu& menu)
    {
        startDesktop();
        if (IsSkipped() || HasFatalFailure())
            return;
        writePetAndCalendar();
        if (HasFatalFailure())
            return;
        startApp();
        menu.window = openMenu();
        ASSERT_FALSE(menu.window.isEmpty()) << "the menu did not open";
        menu.geometry = geometry(menu.window);
        ASSERT_TRUE(menu.geometry);
        run("xdotool", {"key", "--clearmodifiers", "Down", "Down", "Down"});
        ASSERT_TRUE(waitFor([&] { return !(menu.tips = overMenu(*menu.geometry)).isEmpty(); })) << "no tip by the keys";
    }

    QSet<QString> m_before;
};

// Whether `holds()` stays true for `ms` milliseconds (polled).
template <typename Predicate> bool holdsFor(Predicate holds, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        if (!holds())
            return false;
    return true;
}

} // namespace

// The calendar item's cut title can be read whole in its tip while the item is the active row: reached by the
// keys, and by the pointer while its submenu opens and stays open. Once another row is active, or the menu is
// closed, no tip stays over the menu.
TEST_P(CalendarTipDesktopTest, TheCalendarItemsWholeTitleShowsWhileItIsActiveOnly)
{
    OpenMenu byTheKeys;
    reachTheItemByTheKeys(byTheKeys);
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString whole = title();
    const QString& menu = byTheKeys.window;
    const std::optional<Geometry>& m = byTheKeys.geometry;
    const QList<std::pair<QString, Geometry>>& tips = byTheKeys.tips;
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0].first.toStdString(), whole.toStdString());
    const Geometry tip = tips[0].second;
    EXPECT_GE(tip.x, m->x);
    EXPECT_LE(tip.x + tip.width, m->x + m->width);
    screenshotAs("keys");
    // The item's row is just above its tip; the next row is under it.
    const int rowY = tip.y - 10 - m->y;
    run("xdotool", {"key", "--clearmodifiers", "Down"});
    EXPECT_TRUE(waitFor([&] { return overMenu(*m).isEmpty(); })) << "the tip stays over the next row";
    run("xdotool", {"key", "--clearmodifiers", "Up"});
    EXPECT_TRUE(waitFor([&] { return overMenu(*m).size() == 1; })) << "no tip back on the item";
    run("xdotool", {"key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !appWindows().contains(menu) && overMenu(*m).isEmpty(); }))
        << "a tip outlives the menu";

    // By the pointer: the tip shows as the pointer reaches the item and stays once its submenu has opened.
    const QString again = openMenu();
    ASSERT_FALSE(again.isEmpty()) << "the menu did not open again";
    const std::optional<Geometry> m2 = geometry(again);
    ASSERT_TRUE(m2);
    run("xdotool", {"mousemove", "--sync", QString::number(m2->x + 60), QString::number(m2->y + rowY)});
    std::optional<Geometry> sub;
    ASSERT_TRUE(waitFor([&] { return (sub = submenu(*m2)).has_value(); })) << "the calendar submenu did not open";
    const auto tipOverItsRowOnly = [&] {
        const QList<std::pair<QString, Geometry>> shown = overMenu(*m2);
        if (shown.size() != 1 || shown[0].first != whole)
            return false;
        const Geometry& g = shown[0].second;
        const bool besideSubmenu = g.x + g.width <= sub->x || g.x >= sub->x + sub->width;
        return besideSubmenu && g.y > m2->y + rowY;
    };
    EXPECT_TRUE(waitFor(tipOverItsRowOnly)) << "no whole title by the pointer";
    EXPECT_TRUE(holdsFor(tipOverItsRowOnly, 2000)) << "the tip went while the item stayed active";
    screenshotAs("pointer");
    // On the next row, under where the tip was.
    run("xdotool", {"mousemove", "--sync", QString::number(m2->x + 60), QString::number(tip.y - m->y + m2->y + 14)});
    EXPECT_TRUE(waitFor([&] { return overMenu(*m2).isEmpty(); })) << "the tip stays over the next row";
    run("xdotool", {"key", "--clearmodifiers", "Escape", "Escape"});
}

// The pointer rests on the calendar submenu's greyed line of the event, whose title it shows cut: the line's own
// tooltip holds the title, and the calendar item's tip gives way to it, so the title never shows twice. Back on
// the item, its tip shows again, alone.
TEST_P(CalendarTipDesktopTest, OneTipAtATimeWhileThePointerRestsOnTheEventsLine)
{
    // Where the calendar item's row is: just above its tip.
    OpenMenu byTheKeys;
    reachTheItemByTheKeys(byTheKeys);
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString whole = title();
    const std::optional<Geometry>& m = byTheKeys.geometry;
    ASSERT_EQ(byTheKeys.tips.size(), 1);
    const QPoint row(m->x + 60, byTheKeys.tips[0].second.y - 10);

    // The pointer on the item opens its submenu; then it rests on the event's line, the submenu's first.
    run("xdotool", {"mousemove", "--sync", QString::number(row.x()), QString::number(row.y())});
    std::optional<Geometry> sub;
    ASSERT_TRUE(waitFor([&] { return (sub = submenu(*m)).has_value(); })) << "the calendar submenu did not open";
    m_before.insert(newWindow(m_before, [&](const Geometry& g) { return g.x == sub->x && g.y == sub->y; }));
    // The tips: the app's windows that came after the menu and its submenu.
    const auto tips = [&] {
        QStringList names;
        for (const QString& id : appWindows() - m_before)
            names << QString::fromUtf8(run("xdotool", {"getwindowname", id})).trimmed();
        return names;
    };
    run("xdotool", {"mousemove", "--sync", QString::number(sub->x + 60), QString::number(sub->y + 12)});
    // Qt shows the line's tooltip once the pointer has rested for most of a second; until then, and for a while
    // after, never two tips at once.
    QStringList seen;
    QStringList twoAtOnce;
    const auto look = [&] {
        seen = tips();
        if (seen.size() > 1)
            twoAtOnce = seen;
        return seen;
    };
    EXPECT_TRUE(waitFor([&] { return look().size() == 1 && seen[0] != whole; }))
        << "the line's own tooltip did not show alone: " << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(holdsFor([&] { return look().size() <= 1; }, 1000));
    EXPECT_TRUE(twoAtOnce.isEmpty()) << "two tips at once: " << twoAtOnce.join(QStringLiteral(" | ")).toStdString();
    screenshotAs("line");

    run("xdotool", {"mousemove", "--sync", QString::number(row.x()), QString::number(row.y())});
    EXPECT_TRUE(waitFor([&] { return tips() == QStringList{whole}; })) << "the item's tip did not come back alone";
    run("xdotool", {"key", "--clearmodifiers", "Escape", "Escape"});
}

INSTANTIATE_TEST_SUITE_P(Languages, CalendarTipDesktopTest, ::testing::Values(AppLanguage::en, AppLanguage::id),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return rawValue(info.param).toStdString();
                         });

namespace {

// The same menu on a 1280x800 screen, opened where its calendar submenu (about 500 px) fits on neither side of
// it, so that the submenu is laid over the menu's right end, along the calendar item.
class MidScreenTipDesktopTest : public CalendarTipDesktopTest
{
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    void startWithEvent(const QString& eventTitle)
    {
        startDesktop({.width = kWidth, .height = kHeight});
        if (IsSkipped() || HasFatalFailure())
            return;
        writePetAndCalendar(eventTitle);
        if (HasFatalFailure())
            return;
        startApp();
    }

    QPoint pointer() const
    {
        QPoint at;
        for (const QByteArray& line : run("xdotool", {"getmouselocation", "--shell"}).split('\n')) {
            if (line.startsWith("X="))
                at.setX(line.mid(2).toInt());
            else if (line.startsWith("Y="))
                at.setY(line.mid(2).toInt());
        }
        return at;
    }

    // Carries the pet to the left half of the screen (again while it stands elsewhere) and, once it stands
    // there, opens the menu with a right-click on it, its left edge between x 200 and 470; then takes the
    // pointer off it. The menu's window.
    QString openMenuMidScreen()
    {
        QString pet;
        if (!waitFor([&] { return !(pet = petWindow()).isEmpty(); })) {
            ADD_FAILURE() << "no pet window appeared";
            return {};
        }
        QPoint at;
        const bool there = waitFor(
            [&] {
                const std::optional<Geometry> g = geometry(pet);
                if (!g || !onFloor(g->y))
                    return false;
                at = QPoint(g->x + kPanel / 2, g->y + kPanel / 2);
                if (at.x() >= 200 && at.x() <= 470)
                    return true;
                carry(at, 335);
                return false;
            },
            2 * kPatienceMs);
        if (!there) {
            ADD_FAILURE() << "the pet did not come to stand mid-screen";
            return {};
        }
        m_before = appWindows();
        m_menu = rightClickForTheMenu(at);
        if (m_menu.isEmpty())
            ADD_FAILURE() << "no menu opened from a right-click on the pet at x " << at.x();
        return m_menu;
    }

    // Drags the pet by `from` up and over to `x`, and lets it drop there.
    void carry(QPoint from, int x)
    {
        QStringList drag{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown",
                         "1"};
        for (int i = 1; i <= 10; ++i)
            drag << "mousemove" << QString::number(from.x() + (x - from.x()) * i / 10)
                 << QString::number(from.y() - 20 * i) << "sleep"
                 << "0.02";
        // Still before it is let go, so it drops rather than being thrown.
        drag << "sleep"
             << "0.3"
             << "mouseup"
             << "1";
        run("xdotool", drag);
    }

    // The windows that came after the menu: the tip, named after the start of `whole`, and the submenu.
    std::optional<std::pair<QString, Geometry>> tip(const QString& whole) const
    {
        for (const QString& id : appWindows()) {
            if (m_before.contains(id))
                continue;
            const QString name = QString::fromUtf8(run("xdotool", {"getwindowname", id})).trimmed();
            if (name.startsWith(whole.left(30)))
                if (const std::optional<Geometry> g = geometry(id))
                    return std::pair{name, *g};
        }
        return std::nullopt;
    }
    std::optional<Geometry> laidOverSubmenu(const QString& whole) const
    {
        for (const QString& id : appWindows()) {
            if (m_before.contains(id))
                continue;
            const std::optional<Geometry> g = geometry(id);
            if (g && g->height > 40 &&
                !QString::fromUtf8(run("xdotool", {"getwindowname", id})).trimmed().startsWith(whole.left(30)))
                return g;
        }
        return std::nullopt;
    }

    // The highlighted row of the menu, as the screen shows it: the longest run of another colour than the
    // menu's own down its left edge.
    QRect activeRow(const Geometry& menu) const
    {
        const QImage column = screenShot(QRect(menu.x + 2, menu.y, 1, menu.height));
        if (column.isNull())
            return {};
        QHash<QRgb, int> counts;
        for (int y = 0; y < column.height(); ++y)
            ++counts[column.pixel(0, y)];
        const QRgb background = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                                    return a.second < b.second;
                                })->first;
        int best = 0;
        int bestEnd = 0;
        int length = 0;
        for (int y = 0; y < column.height(); ++y) {
            length = column.pixel(0, y) == background ? 0 : length + 1;
            if (length > best)
                best = length, bestEnd = y;
        }
        return best == 0 ? QRect() : QRect(menu.x, menu.y + bestEnd - best + 1, menu.width, best);
    }

    // Makes the calendar item active by the keys, then by the pointer, which opens its submenu over the menu.
    // Each time a tip shows that `reads` the title, on the screen and clear of its row, the pointer and the
    // open submenu, the last for 2 s. The menu and its submenu stay open; the submenu's place.
    std::optional<Geometry> reachTheCalendarItem(const QString& whole, const std::function<bool(const QString&)>& reads,
                                                 const char* shots)
    {
        const QString menu = openMenuMidScreen();
        EXPECT_FALSE(menu.isEmpty()) << "the menu did not open mid-screen";
        const std::optional<Geometry> m = menu.isEmpty() ? std::nullopt : geometry(menu);
        if (!m)
            return std::nullopt;
        EXPECT_TRUE(m->x >= 175 && m->x <= 500) << m->x;
        const QRect screen(0, 0, kWidth, kHeight);
        // The item's row, once known.
        QRect row;
        std::optional<Geometry> sub;
        const auto clear = [&] {
            const std::optional<std::pair<QString, Geometry>> shown = tip(whole);
            if (!shown || !reads(shown->first))
                return false;
            const QRect t(shown->second.x, shown->second.y, shown->second.width, shown->second.height);
            const bool offSubmenu = !sub || !t.intersects(QRect(sub->x, sub->y, sub->width, sub->height));
            return screen.contains(t) && !t.intersects(row) && !t.contains(pointer()) && offSubmenu;
        };

        // By the keys: Summon, Focus (click-through is off without a tray), then the calendar item.
        run("xdotool", {"key", "--clearmodifiers", "Down", "Down", "Down"});
        // Once a tip shows, the item is the active row: its highlight is the one seen twice running from then.
        QRect seen;
        EXPECT_TRUE(waitFor([&] {
            if (!tip(whole))
                return false;
            const QRect band = activeRow(*m);
            const bool settled = band.height() >= 12 && band == seen;
            seen = band;
            return settled;
        })) << "no tip, or no row highlighted, by the keys";
        row = seen;
        EXPECT_TRUE(waitFor(clear)) << "no tip clear of its row and the pointer by the keys";
        screenshotAs((QByteArray(shots) + "-keys").constData());

        // By the pointer: its submenu opens over the menu's right end.
        run("xdotool", {"mousemove", "--sync", QString::number(m->x + 60), QString::number(row.center().y())});
        EXPECT_TRUE(waitFor([&] { return (sub = laidOverSubmenu(whole)).has_value(); })) << "the submenu did not open";
        if (!sub) {
            screenshotAs((QByteArray(shots) + "-no-submenu").constData());
            return std::nullopt;
        }
        EXPECT_LT(sub->x, m->x + m->width) << "the submenu opened beside the menu";
        EXPECT_TRUE(waitFor(clear)) << "no tip clear of the submenu";
        EXPECT_TRUE(holdsFor(clear, 2000)) << "the tip did not stay clear of the submenu";
        screenshotAs((QByteArray(shots) + "-pointer").constData());
        return sub;
    }

    QString m_menu;
};

} // namespace

// The whole title of ordinary length shows in the tip, and the submenu laid over the menu leaves it whole.
TEST_P(MidScreenTipDesktopTest, TheWholeTitleShowsApartFromTheSubmenuLaidOverTheMenu)
{
    const QString whole = title(120);
    startWithEvent(whole);
    if (IsSkipped() || HasFatalFailure())
        return;
    reachTheCalendarItem(
        whole, [&](const QString& name) { return name == whole; }, "mid-screen");
    run("xdotool", {"key", "--clearmodifiers", "Escape", "Escape"});
}

// A title of thousands of characters shows cut after a few lines, off its row and the pointer; the row stays
// usable by the pointer: its submenu opens, and a click in it runs its command.
TEST_P(MidScreenTipDesktopTest, AFarTooLongTitleShowsCutAndLeavesItsRowUsable)
{
    const QString whole = title(5600);
    startWithEvent(whole);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::optional<Geometry> sub = reachTheCalendarItem(
        whole,
        [&](const QString& name) {
            return name.endsWith(u'…') && whole.startsWith(name.chopped(1)) && name.size() < 1000;
        },
        "far-too-long");
    ASSERT_TRUE(sub);
    // Refresh Calendar, the submenu's last row, closes the menu.
    run("xdotool", {"mousemove", "--sync", QString::number(sub->x + 60), QString::number(sub->y + sub->height - 14),
                    "sleep", "0.3", "click", "1"});
    EXPECT_TRUE(waitFor([&] { return !appWindows().contains(m_menu); })) << "the menu stayed open";
}

INSTANTIATE_TEST_SUITE_P(Languages, MidScreenTipDesktopTest, ::testing::Values(AppLanguage::en, AppLanguage::id),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return rawValue(info.param).toStdString();
                         });
