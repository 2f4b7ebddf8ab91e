// The HUD's keyboard on a real X server, with a window manager and without one: the user's window (an event
// tester) has the keyboard; the HUD borrows it for its name field and for a snack game, and the keys typed once the
// name is saved (with Return, or with the Save button) or the game is over reach the user's window again. The HUD runs
// in a child process of this test program on the test's own display (Xvfb + openbox, picom when present).
#include "desktop/DesktopSession.h"
#include "engine/MiniGameViewModel.h"
#include "platform/CompositorWatcher.h"
#include "platform/PlatformServices.h"
#include "platform/ScreenGeometry.h"
#include "support/PetScene.h"
#include "support/WaitUntil.h"
#include "ui/hud/CollectionTabView.h"
#include "ui/hud/MiniGameView.h"
#include "window/HUDPanel.h"
#include "window/WindowController.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWindow>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kChildVariable = "NOOK_HUD_KEYBOARD_CHILD";

// With openbox (true) or with no window manager at all (false).
class HUDKeyboardTest : public DesktopSession, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        for (QProcess* p : {&m_child, &m_user})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(1000);
            }
        DesktopSession::TearDown();
    }

    // The window manager's active window, or without one the window with the X input focus.
    QString activeWindow() const
    {
        return QString::fromLatin1(run("xdotool", {GetParam() ? "getactivewindow" : "getwindowfocus"}).trimmed());
    }
    QString hudWindow() const
    {
        const QByteArray out = run("xdotool", {"search", "--onlyvisible", "--name", "^Nookling HUD$"}).trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }
    // The keys the user's window has seen so far.
    int userKeys()
    {
        while (m_user.waitForReadyRead(100))
            m_userOutput += m_user.readAll();
        m_userOutput += m_user.readAll();
        return int(m_userOutput.count("KeyPress event"));
    }
    // The numbers the child reported under `name`, waiting for them.
    QList<int> childReport(const QByteArray& name)
    {
        QList<int> numbers;
        waitFor(
            [&] {
                m_child.waitForReadyRead(50);
                m_childOutput += m_child.readAllStandardOutput();
                numbers = reported(m_childOutput, name);
                return !numbers.isEmpty();
            },
            2 * kPatienceMs);
        return numbers;
    }
    std::optional<QPoint> childPoint(const QByteArray& name)
    {
        const QList<int> xy = childReport(name);
        return xy.size() == 2 ? std::optional<QPoint>(QPoint(xy[0], xy[1])) : std::nullopt;
    }
    void tellChild(const char* command)
    {
        m_child.write(command);
        m_child.write("\n");
        m_child.waitForBytesWritten(1000);
    }
    void clickAt(QPoint p)
    {
        run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.1", "click", "1"});
    }
    // Three keys typed now reach the user's window, which has the keyboard again.
    void expectTheUsersWindowGetsTheKeys(const char* after)
    {
        EXPECT_TRUE(waitFor([&] { return activeWindow() == m_userWindow; }))
            << "the keyboard stayed with " << activeWindow().toStdString() << " after " << after;
        const int before = userKeys();
        run("xdotool", {"type", "--delay", "30", "abc"});
        EXPECT_TRUE(waitFor([&] { return userKeys() >= before + 3; }))
            << "the user's window got " << userKeys() - before << " of the 3 keys typed after " << after;
    }

    QProcess m_user;
    QString m_userWindow;
    QByteArray m_userOutput;
    QProcess m_child;
    QByteArray m_childOutput;
};

} // namespace

TEST_P(HUDKeyboardTest, TheUsersWindowGetsTheKeysAfterReturnAfterSaveAndAfterGameOver)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the child's own run";
    startDesktop({.windowManager = GetParam()});
    if (IsSkipped() || HasFatalFailure())
        return;
    if (QStandardPaths::findExecutable(QStringLiteral("xev")).isEmpty())
        GTEST_SKIP() << "xev is not installed";

    // The user's window: an event tester reporting its keys, away from where the HUD opens.
    m_user.setProcessEnvironment(environment());
    m_user.setProcessChannelMode(QProcess::MergedChannels);
    m_user.start(QStringLiteral("stdbuf"),
                 {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-event"), QStringLiteral("keyboard"),
                  QStringLiteral("-geometry"), QStringLiteral("600x400+40+40")});
    ASSERT_TRUE(m_user.waitForStarted(kPatienceMs));
    ASSERT_TRUE(waitFor(
        [&] {
            const QByteArray out = run("xdotool", {"search", "--onlyvisible", "--name", "Event Tester"}).trimmed();
            m_userWindow = out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
            // openbox now and then leaves the first map request of a window that comes as it starts unanswered:
            // the window stays unmapped until it is asked again.
            if (m_userWindow.isEmpty())
                run("xdotool", {"search", "--name", "Event Tester", "windowmap", "%@"});
            return !m_userWindow.isEmpty();
        },
        kPatienceMs))
        << "the user's window did not appear: " << (m_userOutput + m_user.readAll()).toStdString();
    run("xdotool", {GetParam() ? "windowactivate" : "windowfocus", "--sync", m_userWindow});
    ASSERT_TRUE(waitFor([&] { return activeWindow() == m_userWindow; })) << "the user's window has no keyboard";

    QProcessEnvironment env = environment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("NOOK_TEST_DISPLAY"), QStringLiteral("1"));
    m_child.setProcessEnvironment(env);
    m_child.setProcessChannelMode(QProcess::SeparateChannels);
    m_child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HUDKeyboardChild.*")});
    ASSERT_TRUE(m_child.waitForStarted(kPatienceMs));

    const std::optional<QPoint> field = childPoint("field");
    const std::optional<QPoint> save = childPoint("save");
    ASSERT_TRUE(field && save) << m_childOutput.constData() << m_child.readAllStandardError().constData();
    const QList<int> panel = childReport("panel");
    ASSERT_TRUE(waitFor([&] { return standsAt("^Nookling HUD$", panel); }))
        << "the HUD does not stand where it was put";
    const QString hud = hudWindow();
    // With a window manager, once it has handled all that came with the HUD.
    if (GetParam()) {
        ASSERT_TRUE(windowManagerCaughtUp());
    }
    EXPECT_EQ(activeWindow(), m_userWindow) << "showing the HUD took the keyboard";

    // The name field, saved with Return.
    clickAt(*field);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == hud; })) << "the name field got no keyboard";
    run("xdotool", {"type", "--delay", "30", "Mo"});
    run("xdotool", {"key", "Return"});
    expectTheUsersWindowGetsTheKeys("Return in the name field");

    // The name field, saved with the button.
    clickAt(*field);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == hud; })) << "the name field got no keyboard again";
    run("xdotool", {"type", "--delay", "30", "chi"});
    clickAt(*save);
    expectTheUsersWindowGetsTheKeys("the Save button");

    // A snack game, from its first press to its end.
    tellChild("game");
    const std::optional<QPoint> game = childPoint("game");
    ASSERT_TRUE(game) << m_childOutput.constData();
    clickAt(*game);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == hud; })) << "the game got no keyboard";
    tellChild("over");
    ASSERT_TRUE(waitFor([&] {
        m_child.waitForReadyRead(50);
        m_childOutput += m_child.readAllStandardOutput();
        return m_childOutput.contains("gameover");
    })) << m_childOutput.constData();
    expectTheUsersWindowGetsTheKeys("the game was over");

    tellChild("quit");
    EXPECT_TRUE(m_child.waitForFinished(kPatienceMs));
    EXPECT_EQ(m_child.exitCode(), 0) << m_childOutput.constData() << m_child.readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(HUDKeyboard, HUDKeyboardTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAWindowManager" : "WithoutOne"; });

namespace {

// The next line on standard input, once the event loop has run until it came.
std::string nextCommand()
{
    std::string line;
    waitUntil(
        [&] {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            char c = 0;
            while (::poll(&in, 1, 0) > 0 && ::read(STDIN_FILENO, &c, 1) == 1) {
                if (c == '\n')
                    return true;
                line += c;
            }
            return false;
        },
        4 * 30000);
    return line;
}

void report(const char* name, QPoint p)
{
    std::printf("%s %d %d\n", name, p.x(), p.y());
    std::fflush(stdout);
}

} // namespace

// Run by the test above in a process of its own on that display; skipped otherwise.
TEST(HUDKeyboardChild, ShowsTheHUDAndReportsItsFields)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "run by HUDKeyboardTest in a child process";
    PetScene scene;
    PlatformServices platform(scene.clock);
    // As the launch does before the windows are set up.
    platform.compositorWatcher().start();
    PetState pet;
    pet.setHasCompletedOnboarding(true);
    WindowController controller{scene.screen,
                                platform.panelWindowHints(),
                                platform.compositorWatcher(),
                                platform.panelWindowSystem(),
                                scene.movement,
                                scene.interactions,
                                scene.dialogue,
                                scene.viewSources(),
                                scene.bubbleSources(),
                                scene.hudSources(&platform.keyboardFocusReturn())};
    controller.setup(pet);
    controller.updatePosition({600, 100});
    scene.hudModel.setSelectedTab(HUDTab::settings);
    controller.showHUD();
    HUDPanel* panel = controller.hudPanel();
    ASSERT_TRUE(waitUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    const QPointF topLeft = scene.screen.windowTopLeft(panel->origin(), QSizeF(panel->size()));
    auto centre = [&](const QWidget* w) { return topLeft.toPoint() + w->mapTo(panel, w->rect().center()); };
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("settingsNameField"));
    auto* save = panel->findChild<QWidget*>(QStringLiteral("settingsNameSave"));
    ASSERT_TRUE(field && save);
    std::printf("panel %d %d %d %d\n", topLeft.toPoint().x(), topLeft.toPoint().y(), panel->width(), panel->height());
    report("field", centre(field));
    report("save", centre(save));

    ASSERT_EQ(nextCommand(), "game");
    scene.hudModel.setSelectedTab(HUDTab::custom);
    scene.hudModel.setCollectionSubTab(CollectionSubTab::game);
    QWidget* gameField = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        gameField = panel->findChild<QWidget*>(QStringLiteral("gameField"));
        return gameField && gameField->isVisible();
    }));
    report("game", centre(gameField));

    ASSERT_EQ(nextCommand(), "over");
    MiniGameViewModel* game = panel->findChild<MiniGameView*>()->game();
    ASSERT_TRUE(game && game->isRunning());
    // Three snacks fall far from the basket.
    for (int i = 0; i < 10 && !game->isGameOver(); ++i) {
        game->moveBasket(0);
        scene.random.push(0.0);
        scene.random.push(0.125);
        scene.random.push(1.0);
        scene.timers.advanceMs(70 * 40);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(game->isGameOver());
    std::printf("gameover\n");
    std::fflush(stdout);
    EXPECT_EQ(nextCommand(), "quit");
}
