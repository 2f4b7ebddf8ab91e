// The status menu of the real nookling: from the paw in a real tray host (tint2's system tray), and from a
// right-click on the pet where the desktop has no tray. Quitting from it saves the pet and ends the process.
#include "DesktopSession.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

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
    startDesktop();
    if (IsSkipped() || HasFatalFailure())
        return;
    writeAdoptedPet();
    startApp();

    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = petWindow()).isEmpty(); })) << "no pet window appeared";
    // Let it land first: the panel is easier to hit where it stands still.
    QThread::msleep(1500);
    const std::optional<Geometry> g = geometry(pet);
    ASSERT_TRUE(g);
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
    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = petWindow()).isEmpty(); })) << "no pet window appeared";
    QThread::msleep(1000);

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
