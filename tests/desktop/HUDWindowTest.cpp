// Runs the real nookling on a private Xvfb display with openbox and checks the HUD panel as the user meets it:
// it opens beside the pet without taking the keyboard focus from the user's window, a click on one of its
// buttons leaves that focus where it was, and a click on the transparent margin beside its card reaches the
// window below.
#include "DesktopSession.h"

namespace {

class HUDWindowTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startDesktop();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xev")).isEmpty())
            GTEST_SKIP() << "xev is not installed";
        writeAdoptedPet();
        // The user's window: an event tester covering the screen, below the pet's panels, with the focus.
        m_user.setProcessEnvironment(environment());
        m_user.setProcessChannelMode(QProcess::MergedChannels);
        m_user.start(QStringLiteral("stdbuf"),
                     {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-event"), QStringLiteral("button"),
                      QStringLiteral("-geometry"), QStringLiteral("%1x%2+0+0").arg(kScreenWidth).arg(kScreenHeight)});
        ASSERT_TRUE(m_user.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return !(m_userWindow = visibleWindowNamed("Event Tester")).isEmpty(); }))
            << "the user's window did not appear";
        run("xdotool", {"windowactivate", "--sync", m_userWindow});
        startApp();
    }
    void TearDown() override
    {
        if (m_user.state() != QProcess::NotRunning) {
            m_user.kill();
            m_user.waitForFinished(1000);
        }
        DesktopSession::TearDown();
    }

    QString visibleWindowNamed(const char* name) const
    {
        const QByteArray out = run("xdotool", {"search", "--onlyvisible", "--name", QString::fromLatin1(name)});
        return out.trimmed().isEmpty() ? QString() : QString::fromLatin1(out.trimmed().split('\n').first());
    }
    QString activeWindow() const { return QString::fromLatin1(run("xdotool", {"getactivewindow"}).trimmed()); }
    // Button presses the user's window has seen so far.
    int userPresses()
    {
        // Without an event loop the output arrives only when asked for.
        while (m_user.waitForReadyRead(100))
            m_userOutput += m_user.readAll();
        m_userOutput += m_user.readAll();
        return int(m_userOutput.count("ButtonPress event"));
    }
    void clickAt(int x, int y)
    {
        run("xdotool", {"mousemove", QString::number(x), QString::number(y), "sleep", "0.1", "click", "1"});
    }

    QProcess m_user;
    QString m_userWindow;
    QByteArray m_userOutput;
};

} // namespace

TEST_F(HUDWindowTest, OpensWithoutTakingTheFocusAndLetsClicksBesideTheCardThrough)
{
    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = visibleWindowNamed("^Nookling$")).isEmpty(); })) << "no pet window";
    ASSERT_EQ(activeWindow(), m_userWindow);
    // The user's window reports the clicks it gets (top-left, away from the pet).
    clickAt(40, 40);
    ASSERT_TRUE(waitFor([&] { return userPresses() == 1; }, 3000)) << m_userOutput.constData();

    // A click on the pet opens the HUD (the pet may be walking: try a few times).
    QString hud;
    for (int attempt = 0; attempt < 5 && hud.isEmpty(); ++attempt) {
        const std::optional<Geometry> g = geometry(pet);
        ASSERT_TRUE(g);
        clickAt(g->x + kPanel / 2, g->y + kPanel / 2 + 10);
        waitFor([&] { return !(hud = visibleWindowNamed("^Nookling HUD$")).isEmpty(); }, 2000);
    }
    ASSERT_FALSE(hud.isEmpty()) << "the HUD did not open";
    std::optional<Geometry> h;
    ASSERT_TRUE(waitFor([&] { return (h = geometry(hud)) && h->width == 364 && h->height == 556; }));
    EXPECT_EQ(activeWindow(), m_userWindow) << "opening the HUD took the focus";

    // A press on a dock button (inside the card) is the HUD's: the user's window neither sees it nor loses
    // the focus.
    const int pressesBefore = userPresses();
    clickAt(h->x + 12 + 14 + 40, h->y + 12 + 14 + 48 + 12 + 16);
    QThread::msleep(300);
    EXPECT_EQ(userPresses(), pressesBefore) << "the click on the HUD's button went through";
    EXPECT_EQ(activeWindow(), m_userWindow) << "a HUD button took the focus";
    EXPECT_FALSE(visibleWindowNamed("^Nookling HUD$").isEmpty()) << "the HUD closed";

    // The transparent margin beside the card: the click reaches the window below.
    clickAt(h->x + 4, h->y + h->height / 2);
    EXPECT_TRUE(waitFor([&] { return userPresses() > pressesBefore; }, 3000))
        << "the click beside the card did not reach the window below";
}
