// Runs the real nookling on a private Xvfb display with openbox (and picom when present, so the screenshot
// shows the transparent panel) and checks the pet window as the window manager and the user see it.
#include "DesktopSession.h"

namespace {

class PetWindowTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startAdoptedPet();
    }
};

} // namespace

TEST_F(PetWindowTest, ThePetLivesBottomRightOnEveryDesktopWalksAndFallsBackAfterADrag)
{
    QString window;
    ASSERT_TRUE(waitFor([&] { return !(window = petWindow()).isEmpty(); })) << "no pet window appeared";

    // Sticky (openbox shows it as "on all desktops"), above, out of taskbar and pager.
    const QByteArray props = run("xprop", {"-id", window, "_NET_WM_STATE", "_NET_WM_DESKTOP"});
    EXPECT_TRUE(props.contains("_NET_WM_STATE_ABOVE")) << props.constData();
    EXPECT_TRUE(props.contains("_NET_WM_STATE_SKIP_TASKBAR")) << props.constData();
    EXPECT_TRUE(props.contains("_NET_WM_STATE_STICKY") || props.contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295"))
        << props.constData();

    // Near the bottom-right corner, standing on the floor once its first short fall is over.
    std::optional<Geometry> g = geometry(window);
    ASSERT_TRUE(g);
    const int startX = g->x;
    EXPECT_GE(startX, kScreenWidth - 220 - 5);
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && onFloor(g->y); }))
        << run("xdotool", {"getwindowgeometry", "--shell", window}).constData();
    EXPECT_EQ(g->width, kPanel);
    EXPECT_EQ(g->height, kPanel);

    // It walks (or runs) along the floor on its own; the seeded choices make that come early.
    EXPECT_TRUE(
        waitFor([&] { return (g = geometry(window)) && std::abs(g->x - startX) >= 10 && onFloor(g->y); }, 25000))
        << "the pet did not walk";

    // Drag it up by its middle and let go: it is held where the pointer takes it, then falls to the floor.
    g = geometry(window);
    ASSERT_TRUE(g);
    const int cx = g->x + kPanel / 2;
    const int cy = g->y + kPanel / 2;
    QStringList drag = {"mousemove", QString::number(cx), QString::number(cy), "sleep", "0.2", "mousedown", "1"};
    for (int i = 1; i <= 20; ++i)
        drag << "mousemove" << QString::number(cx - 10 * i) << QString::number(cy - 20 * i) << "sleep"
             << "0.01";
    drag << "sleep"
         << "0.3";
    run("xdotool", drag);
    // Held, the pet stays where the pointer took it, however long the app takes to get there.
    std::optional<Geometry> held;
    waitFor([&] {
        held = std::exchange(g, geometry(window));
        return g && held && g->y == held->y && std::abs(g->y - (kFloorTop - 400)) <= 30;
    });
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->y, kFloorTop - 400, 30) << "the panel did not follow the drag";
    // Let go, it falls from there: the first place it takes is still high in the air.
    const int heldY = g->y;
    run("xdotool", {"mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && g->y != heldY; })) << "the pet stayed up";
    EXPECT_LT(g->y, kFloorTop - 100) << "the pet did not fall from where it was let go";
    EXPECT_TRUE(waitFor([&] { return (g = geometry(window)) && onFloor(g->y); }))
        << "the pet did not fall back to the floor";

    // A picture of the desktop for people to look at.
    const QString shot = QStringLiteral(NOOK_ARTIFACT_DIR "/pet-desktop.png");
    QFile::remove(shot);
    run("import", {"-window", "root", shot});
    EXPECT_TRUE(QFile::exists(shot));
}

namespace {

QByteArray mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

// Audio is loaded when the first sound plays (a click pops), not at launch; the module is found next to the
// executable in the build tree.
TEST_F(PetWindowTest, TheAudioLibrariesAreMappedOnlyOnceTheFirstSoundPlays)
{
    const std::optional<StandingPet> pet = landedPet();
    ASSERT_TRUE(pet);
    // What the launch left to do has been done once the app has run a link handed over now.
    runLinks({});
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray atLaunch = mappedFiles(m_app.processId());
    ASSERT_FALSE(atLaunch.isEmpty());
    EXPECT_FALSE(atLaunch.contains("libQt6Multimedia")) << "Qt Multimedia is mapped at launch";
    EXPECT_FALSE(atLaunch.contains("libnookling-sound")) << "the sound module is loaded at launch";

    const std::optional<Geometry> g = geometry(pet->window);
    ASSERT_TRUE(g);
    run("xdotool", {"mousemove", QString::number(g->x + kPanel / 2), QString::number(g->y + kPanel / 2), "click", "1"});
    EXPECT_TRUE(waitFor([&] { return mappedFiles(m_app.processId()).contains("libnookling-sound.so"); }))
        << "the click's sound did not load the sound module";
}

#ifdef NOOK_SPLIT_MONITORS_BINARY
namespace {

// A 2560×800 screen split into monitor A (1280×800 at 0,0, primary) and monitor B (1280×720 at 1280,0).
class TwoMonitorsTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startDesktop({.width = 2560, .height = 800});
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set once openbox runs, held by the helper for the whole test.
        start(m_monitors, QStringLiteral(NOOK_SPLIT_MONITORS_BINARY), {});
        ASSERT_TRUE(waitFor([&] {
            m_monitors.waitForReadyRead(100);
            m_monitorsOutput += m_monitors.readAll();
            return m_monitorsOutput.contains("ready");
        })) << "the monitors were not set: "
            << m_monitorsOutput.constData();
        if (!QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty()) {
            const QByteArray monitors = run("xrandr", {"--listmonitors"});
            ASSERT_TRUE(monitors.contains("Monitors: 2")) << monitors.constData();
        }
        writeAdoptedPet();
        startApp();
    }
    void TearDown() override
    {
        if (m_monitors.state() != QProcess::NotRunning) {
            m_monitors.kill();
            m_monitors.waitForFinished(1000);
        }
        DesktopSession::TearDown();
    }

    QProcess m_monitors;
    QByteArray m_monitorsOutput;
};

bool centreOnB(const Geometry& g)
{
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    return cx >= 1280 && cx < 2560 && cy >= 0 && cy < 720;
}

} // namespace

// Summoned (Alt+D) to the pointer on the second monitor, the pet stays there rather than going back to the
// primary one, and stands on that monitor's floor.
TEST_F(TwoMonitorsTest, APetSummonedToTheSecondMonitorStaysThere)
{
    QString window;
    ASSERT_TRUE(waitFor([&] { return !(window = petWindow()).isEmpty(); })) << "no pet window appeared";
    std::optional<Geometry> g;
    // It starts in the primary monitor's bottom-right corner.
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && g->y >= 800 - kPanel - 2 && g->y <= 800 - kPanel; }))
        << run("xdotool", {"getwindowgeometry", "--shell", window}).constData();
    EXPECT_LT(g->x + kPanel, 1280 + 2);

    run("xdotool", {"mousemove", "1920", "300", "sleep", "0.2", "key", "--clearmodifiers", "alt+d"});
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && centreOnB(*g); }))
        << "the pet did not come to the pointer: " << g->x << "," << g->y;

    // It lands on B's floor, and walks off along it when it next chooses to (the seeded choices walk): it
    // stays on B.
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && g->y >= 720 - kPanel - 2 && g->y <= 720 - kPanel; }))
        << "the pet is not on the second monitor's floor: " << g->x << "," << g->y;
    EXPECT_TRUE(centreOnB(*g)) << "the pet left the second monitor: " << g->x << "," << g->y;
    const int landedX = g->x;
    EXPECT_TRUE(
        waitFor([&] { return !(g = geometry(window)) || !centreOnB(*g) || std::abs(g->x - landedX) >= 10; }, 45000))
        << "the pet did not walk";
    ASSERT_TRUE(g);
    EXPECT_TRUE(centreOnB(*g)) << "the pet left the second monitor: " << g->x << "," << g->y;
}
#endif

#ifdef NOOK_SPLIT_MONITORS_BINARY
// Dragged from A across the seam onto B, where its release goes astray: the pet's window goes away beneath
// the held button and comes back (the pointer's grab is lost with it), then the button is let go beside it.
// The drag ends all the same: the pet falls to B's floor, and a pointer moving over it with no button held leaves it
// there.
TEST_F(TwoMonitorsTest, ADragAcrossTheSeamWhoseReleaseIsLostEndsAsADrop)
{
    QString window;
    ASSERT_TRUE(waitFor([&] { return !(window = petWindow()).isEmpty(); })) << "no pet window appeared";
    std::optional<Geometry> g;
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && g->y >= 800 - kPanel - 2 && g->y <= 800 - kPanel; }));
    const int cx = g->x + kPanel / 2;
    const int cy = g->y + kPanel / 2;
    // Up and to the right, over the seam, to (cx + 360, cy - 400).
    QStringList drag = {"mousemove", QString::number(cx), QString::number(cy), "sleep", "0.2", "mousedown", "1"};
    for (int i = 1; i <= 20; ++i)
        drag << "mousemove" << QString::number(cx + 18 * i) << QString::number(cy - 20 * i) << "sleep"
             << "0.02";
    drag << "sleep"
         << "0.3";
    run("xdotool", drag);
    // Held, the pet stays where the pointer took it, however long the app takes to get there.
    waitFor([&] { return (g = geometry(window)) && centreOnB(*g) && g->y < 720 - kPanel - 200; });
    ASSERT_TRUE(g = geometry(window));
    ASSERT_TRUE(centreOnB(*g)) << "the drag did not take the pet onto B: " << g->x << "," << g->y;
    ASSERT_LT(g->y, 720 - kPanel - 200) << "the pet is not held up in the air";

    run("xdotool", {"windowunmap", "--sync", window});
    run("xdotool", {"windowmap", "--sync", window});
    // Let go away from the pet: with no grab the release goes to the window below the pointer.
    run("xdotool", {"sleep", "0.2", "mousemove", QString::number(g->x + kPanel / 2 + 250),
                    QString::number(g->y + kPanel / 2), "sleep", "0.1", "mouseup", "1"});
    EXPECT_TRUE(waitFor([&] { return (g = geometry(window)) && g->y >= 720 - kPanel - 2 && g->y <= 720 - kPanel; }))
        << "the pet did not fall to B's floor: " << (g ? g->y : -1);

    // The pointer passes over the pet and away up with no button held: the pet stays on the floor.
    ASSERT_TRUE(g = geometry(window));
    QStringList sweep = {"mousemove", QString::number(g->x + kPanel / 2), QString::number(g->y + kPanel / 2)};
    for (int i = 1; i <= 10; ++i)
        sweep << "sleep"
              << "0.02"
              << "mousemove" << QString::number(g->x + kPanel / 2) << QString::number(g->y + kPanel / 2 - 30 * i);
    run("xdotool", sweep);
    // The app has had the sweep, which came to its display connection first, once it has run a link handed
    // over after it.
    runLinks({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(g = geometry(window));
    EXPECT_GE(g->y, 720 - kPanel - 2) << "the pet followed a pointer with no button held";
}
#endif
