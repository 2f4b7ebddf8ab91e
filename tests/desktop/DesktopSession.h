#pragma once

// The real nookling on a private Xvfb display with openbox (and picom when present), driven by xdotool.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>

inline constexpr int kScreenWidth = 1600;
inline constexpr int kScreenHeight = 1000;
inline constexpr int kPanel = 140;
// The pet stands on the bottom edge of the screen (no panels on this desktop). A pet that comes down slowly
// may stay up to 2 points above it.
inline constexpr int kFloorTop = kScreenHeight - kPanel;

inline bool onFloor(int y)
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

class DesktopSession : public ::testing::Test
{
protected:
    // How long the desktop's processes (the server, the window manager, the app, a tool) may take to do what
    // is waited for: long, for a machine busy with a build; every wait ends as soon as it is done.
    static constexpr int kPatienceMs = 30000;

    struct Options
    {
        // openbox; without it nothing manages the windows and the X input focus is set directly.
        bool windowManager = true;
        // picom, when installed.
        bool compositor = true;
        // The server keeps what clients set (the root's colour) after the last of them leaves.
        bool noReset = false;
        int width = kScreenWidth;
        int height = kScreenHeight;
    };

    // A private display with openbox (and picom when present) and a fresh HOME; skips without the tools.
    void startDesktop() { startDesktop(Options{}); }
    void startDesktop(const Options& options)
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(m_home.isValid());

        // A display of our own: Xvfb picks a free number and writes it to its standard output.
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        QStringList args{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(options.width).arg(options.height),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")};
        if (options.noReset)
            args << QStringLiteral("-noreset");
        m_xvfb.setArguments(args);
        m_xvfb.start();
        ASSERT_TRUE(m_xvfb.waitForStarted(kPatienceMs));
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < kPatienceMs) {
            m_xvfb.waitForReadyRead(100);
            number += m_xvfb.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";
        m_display = u':' + QString::fromLatin1(number.trimmed());

        if (options.windowManager) {
            start(m_openbox, QStringLiteral("openbox"), {});
            ASSERT_TRUE(waitFor([&] {
                return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            })) << "openbox did not start";
        }
        if (options.compositor && !QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
            start(m_compositor, QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender")});

        QDir().mkpath(m_home.path() + QStringLiteral("/run"));
        QFile::setPermissions(m_home.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void startApp() { start(m_app, QStringLiteral(NOOK_NOOKLING_BINARY), {}); }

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
        ASSERT_TRUE(process.waitForStarted(kPatienceMs)) << program.toStdString();
    }

    // Runs a tool on our display and returns what it printed.
    QByteArray run(const char* tool, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QString::fromLatin1(tool), args);
        p.waitForFinished(kPatienceMs);
        return p.readAllStandardOutput();
    }

    template <typename Predicate> static bool waitFor(Predicate done, int timeoutMs = kPatienceMs)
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
        const QString folder = m_home.path() + QStringLiteral("/.local/share/Nookling");
        QDir().mkpath(folder);
        PetState pet;
        pet.adopt(PetSpecies::puppetCat, QStringLiteral("Milo"));
        QFile file(folder + QStringLiteral("/pet_state.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StorageService::encode(pet));
    }

    // The adopted pet running on a desktop of one colour with no compositor; skips without xsetroot.
    void startPetOnPlainDesktop(const QString& colour)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xsetroot")).isEmpty())
            GTEST_SKIP() << "xsetroot is not installed";
        // -noreset: the root's colour must outlive xsetroot, the first client to leave.
        startDesktop({.compositor = false, .noReset = true});
        if (IsSkipped() || HasFatalFailure())
            return;
        run("xsetroot", {"-solid", colour});
        writeAdoptedPet();
        startApp();
    }

    // What the screen shows in `area` (null when it could not be read).
    QImage screenShot(const QRect& area) const
    {
        const QString file = m_home.path() + QStringLiteral("/shot.png");
        QFile::remove(file);
        run("import",
            {"-window", "root", "-crop",
             QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()), file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    QString stateFile() const { return m_home.path() + QStringLiteral("/.local/share/Nookling/pet_state.json"); }

    QString petWindow() const
    {
        const QByteArray out =
            run("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(m_app.processId()),
                            "--name", "^Nookling$"})
                .trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    // The app's visible windows.
    QSet<QString> appWindows() const
    {
        QSet<QString> ids;
        const QByteArray out =
            run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_app.processId())}).trimmed();
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty())
                ids.insert(QString::fromLatin1(line));
        return ids;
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
