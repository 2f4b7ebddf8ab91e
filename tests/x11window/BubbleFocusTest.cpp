// The speech bubble on a real X server with a window manager: a terminal has the focus, the pet speaks, and
// the user clicks one of the bubble's buttons. The terminal must keep the focus throughout. The bubble runs
// in a child process of this test program on the test's own display (Xvfb + openbox, picom when present).
#include "desktop/DesktopSession.h"
#include "platform/CompositorWatcher.h"
#include "platform/PlatformServices.h"
#include "platform/ScreenGeometry.h"
#include "support/PetScene.h"
#include "support/WaitUntil.h"
#include "ui/bubble/DialogueCardView.h"
#include "ui/bubble/SpeechBubbleView.h"
#include "window/BubblePanel.h"
#include "window/WindowController.h"

#include <QCoreApplication>
#include <QWindow>

#include <cstdio>

namespace {

constexpr const char* kChildVariable = "NOOK_BUBBLE_FOCUS_CHILD";

class BubbleFocusTest : public DesktopSession
{
protected:
    QString activeWindow() const { return QString::fromLatin1(run("xdotool", {"getactivewindow"}).trimmed()); }

    QProcess m_terminal;
    QProcess m_child;
};

} // namespace

TEST_F(BubbleFocusTest, ShowingTheBubbleAndClickingItsButtonLeaveTheTerminalFocused)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the child's own run";
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    startDesktop();
    if (IsSkipped() || HasFatalFailure())
        return;

    start(m_terminal, QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("80x24+60+60")});
    QString terminal;
    ASSERT_TRUE(waitFor([&] {
        terminal = QString::fromLatin1(run("xdotool", {"search", "--onlyvisible", "--class", "xterm"}).trimmed());
        return !terminal.isEmpty() && !terminal.contains(u'\n') && activeWindow() == terminal;
    })) << "the terminal did not get the focus";

    QProcessEnvironment env = environment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("NOOK_TEST_DISPLAY"), QStringLiteral("1"));
    m_child.setProcessEnvironment(env);
    m_child.setProcessChannelMode(QProcess::SeparateChannels);
    m_child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BubbleFocusChild.*")});
    ASSERT_TRUE(m_child.waitForStarted(kPatienceMs));

    // The child reports where the bubble stands and where its first action button is once it shows.
    QByteArray output;
    QList<int> panel;
    QList<int> button;
    ASSERT_TRUE(waitFor(
        [&] {
            m_child.waitForReadyRead(50);
            output += m_child.readAllStandardOutput();
            panel = reported(output, "panel");
            button = reported(output, "button");
            return panel.size() == 4 && button.size() == 2;
        },
        2 * kPatienceMs))
        << output.toStdString();
    // The window manager has put it there.
    ASSERT_TRUE(waitFor([&] { return standsAt("^Nookling bubble$", panel); }))
        << "the bubble does not stand where it was put";

    // Showing never takes the focus, not even once the window manager has handled all that came with it.
    ASSERT_TRUE(windowManagerCaughtUp());
    EXPECT_EQ(activeWindow(), terminal) << "after the bubble showed";

    run("xdotool", {"mousemove", QString::number(button[0]), QString::number(button[1]), "click", "1"});
    ASSERT_TRUE(waitFor([&] {
        m_child.waitForReadyRead(50);
        output += m_child.readAllStandardOutput();
        return output.contains("pressed");
    })) << "the click did not reach the button: "
        << output.toStdString();
    ASSERT_TRUE(windowManagerCaughtUp());
    EXPECT_EQ(activeWindow(), terminal) << "after the click";
    m_child.waitForFinished(kPatienceMs);
    EXPECT_EQ(m_child.exitCode(), 0) << output.toStdString() << m_child.readAllStandardError().toStdString();
    m_terminal.terminate();
    m_terminal.waitForFinished(3000);
}

// Run by the test above in a process of its own on that display; skipped otherwise.
TEST(BubbleFocusChild, ShowsAPromptAndReportsItsButton)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "run by BubbleFocusTest in a child process";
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
                                scene.hudSources()};
    controller.setup(pet);
    controller.updatePosition({600, 300});

    bool pressed = false;
    scene.dialogue.present(DialogueMessage(DialogueCategory::hydration, QStringLiteral("WATER"), std::nullopt,
                                           QStringLiteral("Time for some water"),
                                           {DialogueAction{.title = QStringLiteral("Done"),
                                                           .style = DialogueActionStyle::primary,
                                                           .onExecute =
                                                               [&] {
                                                                   pressed = true;
                                                                   return DialogueResolution::dismiss();
                                                               }}},
                                           std::nullopt));
    ASSERT_TRUE(waitUntil([&] {
        BubblePanel* panel = controller.bubblePanel();
        return panel && panel->isVisible() && panel->windowHandle() && panel->windowHandle()->isExposed();
    }));
    BubblePanel* panel = controller.bubblePanel();
    auto* card = qobject_cast<DialogueCardView*>(panel->bubble()->modeView());
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->actionButtons().size(), 1);
    QWidget* button = card->actionButtons().first();
    const QPointF topLeft = scene.screen.windowTopLeft(panel->origin(), QSizeF(panel->size()));
    const QPoint centre = topLeft.toPoint() + button->mapTo(panel, button->rect().center());
    std::printf("panel %d %d %d %d\n", topLeft.toPoint().x(), topLeft.toPoint().y(), panel->width(), panel->height());
    std::printf("button %d %d\n", centre.x(), centre.y());
    std::fflush(stdout);
    ASSERT_TRUE(waitUntil([&] { return pressed; }, 4 * 30000));
    std::printf("pressed\n");
    std::fflush(stdout);
}
