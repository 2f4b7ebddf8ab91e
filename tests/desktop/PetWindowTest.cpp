// Runs the real nookling on a private Xvfb display with openbox (and picom when present, so the screenshot
// shows the transparent panel) and checks the pet window as the window manager and the user see it.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
constexpr int kPanel = 140;
// The pet stands on the bottom edge of the screen (no panels on this desktop). A pet that comes down slowly
// may stay up to 2 points above it.
constexpr int kFloorTop = kScreenHeight - kPanel;

bool onFloor(int y)
{
    return y >= kFloorTop - 2 && y <= kFloorTop;
}

struct Geometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class PetWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(m_home.isValid());

        // A display of our own: Xvfb picks a free number and writes it to its standard output.
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_xvfb.start();
        ASSERT_TRUE(m_xvfb.waitForStarted(5000));
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 10000) {
            m_xvfb.waitForReadyRead(100);
            number += m_xvfb.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";
        m_display = u':' + QString::fromLatin1(number.trimmed());

        start(m_openbox, QStringLiteral("openbox"), {});
        ASSERT_TRUE(waitFor([&] {
            return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        })) << "openbox did not start";
        if (!QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
            start(m_compositor, QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender")});

        writeAdoptedPet();
        start(m_app, QStringLiteral(NOOK_NOOKLING_BINARY), {});
    }

    void TearDown() override
    {
        for (QProcess* p : {&m_app, &m_compositor, &m_openbox, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(1000);
            }
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        // A seed whose first choices walk, so the test does not wait on luck.
        env.insert(QStringLiteral("NOOK_RANDOM_SEED"), QStringLiteral("3"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/run"));
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        return env;
    }

    void start(QProcess& process, const QString& program, const QStringList& args)
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(5000)) << program.toStdString();
    }

    // Runs a tool on our display and returns what it printed.
    QByteArray run(const char* tool, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QString::fromLatin1(tool), args);
        p.waitForFinished(5000);
        return p.readAllStandardOutput();
    }

    template <typename Predicate> static bool waitFor(Predicate done, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    void writeAdoptedPet()
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/run"));
        QFile::setPermissions(m_home.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString folder = m_home.path() + QStringLiteral("/.local/share/Nookling");
        QDir().mkpath(folder);
        PetState pet;
        pet.adopt(PetSpecies::puppetCat, QStringLiteral("Milo"));
        QFile file(folder + QStringLiteral("/pet_state.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StorageService::encode(pet));
    }

    QString petWindow() const
    {
        const QByteArray out =
            run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_app.processId())}).trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    std::optional<Geometry> geometry(const QString& window) const
    {
        const QByteArray out = run("xdotool", {"getwindowgeometry", "--shell", window});
        Geometry g;
        int found = 0;
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> kv = line.split('=');
            if (kv.size() != 2)
                continue;
            const int v = kv[1].toInt();
            if (kv[0] == "X")
                g.x = v, ++found;
            else if (kv[0] == "Y")
                g.y = v, ++found;
            else if (kv[0] == "WIDTH")
                g.width = v, ++found;
            else if (kv[0] == "HEIGHT")
                g.height = v, ++found;
        }
        return found == 4 ? std::optional<Geometry>(g) : std::nullopt;
    }

    QTemporaryDir m_home;
    QString m_display;
    QProcess m_xvfb;
    QProcess m_openbox;
    QProcess m_compositor;
    QProcess m_app;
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
    ASSERT_TRUE(waitFor([&] { return (g = geometry(window)) && onFloor(g->y); }, 5000))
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
    g = geometry(window);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->y, kFloorTop - 400, 30) << "the panel did not follow the drag";
    run("xdotool", {"mouseup", "1"});
    QThread::msleep(150);
    g = geometry(window);
    ASSERT_TRUE(g);
    EXPECT_LT(g->y, kFloorTop - 100) << "the pet did not stay in the air after the release";
    EXPECT_TRUE(waitFor([&] { return (g = geometry(window)) && onFloor(g->y); }, 5000))
        << "the pet did not fall back to the floor";

    // A picture of the desktop for people to look at.
    const QString shot = QStringLiteral(NOOK_ARTIFACT_DIR "/pet-desktop.png");
    QFile::remove(shot);
    run("import", {"-window", "root", shot});
    EXPECT_TRUE(QFile::exists(shot));
}
