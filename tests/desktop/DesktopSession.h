#pragma once

// The real nookling on a private Xvfb display with openbox (and picom when present), driven by xdotool.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <QDateTime>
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
// The top of a pet standing on the bottom edge of the default screen (no panels on this desktop).
inline constexpr int kFloorTop = kScreenHeight - kPanel;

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
    static constexpr int kPatienceMs = PrivateDisplay::kPatienceMs;

    struct Options
    {
        // openbox; without it nothing manages the windows and the X input focus is set directly.
        bool windowManager = true;
        // picom, when installed.
        bool compositor = true;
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
        QDir().mkpath(m_home.path() + QStringLiteral("/run"));
        QFile::setPermissions(m_home.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(m_x.startServer(options.width, options.height));
        m_screenHeight = options.height;
        m_display = m_x.name();
        if (options.windowManager) {
            ASSERT_TRUE(m_x.startWindowManager(environment()));
        }
        if (options.compositor && !QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
            start(m_compositor, QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender")});
    }

    void startApp() { start(m_app, QStringLiteral(NOOK_NOOKLING_BINARY), {}); }

    void TearDown() override
    {
        PrivateDisplay::end(m_app);
        PrivateDisplay::end(m_compositor);
        m_x.stop();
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

    // Returns once the window manager has handled what it was sent before, and what that made it do in turn (a
    // focus it gave shows once it hears the server gave it): it handles what comes in order, and a change of the
    // number of desktops shows once it has come to it. Two, one after the other, cover both.
    bool windowManagerCaughtUp() const
    {
        const int desktops = run("xdotool", {"get_num_desktops"}).trimmed().toInt();
        for (const int count : {desktops + 1, desktops}) {
            run("xdotool", {"set_num_desktops", QString::number(count)});
            if (!waitFor([&] { return run("xdotool", {"get_num_desktops"}).trimmed().toInt() == count; }))
                return false;
        }
        return true;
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

    // The adopted pet running on the private desktop; skips without the tools.
    void startAdoptedPet()
    {
        startDesktop();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeAdoptedPet();
        startApp();
    }

    // The calendar connected (without alerts) and one event called `title` in 50 minutes.
    void writeCalendarEvent(const QString& title)
    {
        const QString config = m_home.path() + QStringLiteral("/.config/Nookling");
        QDir().mkpath(config);
        QFile settings(config + QStringLiteral("/Nookling.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nNookling_CalendarConsent=true\nNookling_CalendarMonitoringEnabled=false\n");
        settings.close();

        const QString calendars = m_home.path() + QStringLiteral("/.local/share/Nookling/calendars");
        QDir().mkpath(calendars);
        const QByteArray start = QDateTime::currentDateTimeUtc()
                                     .addSecs(50 * 60)
                                     .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                     .toLatin1();
        QFile ics(calendars + QStringLiteral("/work.ics"));
        ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
        ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:planning\r\nSUMMARY:" + title.toUtf8() +
                  "\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }

    // The adopted pet running on a desktop of one colour with no compositor; skips without xsetroot.
    void startPetOnPlainDesktop(const QString& colour)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xsetroot")).isEmpty())
            GTEST_SKIP() << "xsetroot is not installed";
        startDesktop({.compositor = false});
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

    // A later launch hands links over; its exit status (1: the running one did not answer within its wait).
    int sendLinks(const QStringList& links)
    {
        QProcess later;
        start(later, QStringLiteral(NOOK_NOOKLING_BINARY), links);
        if (!later.waitForFinished(kPatienceMs)) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        return later.exitCode();
    }

    // A later launch hands `links` over, and the app is waited for until it has run them: the launch ends once
    // they are handed over, and the app runs them in a later turn. A link of an unknown word handed over after
    // them, which the app prints as it runs it, tells.
    void runLinks(const QStringList& links, int patienceMs = kPatienceMs)
    {
        const QString marker = QStringLiteral("ran-%1").arg(++m_linksRun);
        ASSERT_EQ(sendLinks(QStringList(links) << QStringLiteral("nookling://") + marker), 0)
            << links.join(u' ').toStdString();
        const QByteArray printed = "Unknown command received: " + marker.toLatin1();
        ASSERT_TRUE(waitFor([&] { return appOutput().contains(printed); }, patienceMs))
            << "the app did not run " << links.join(u' ').toStdString() << ":\n"
            << appOutput().constData();
    }

    // What the app printed so far.
    QByteArray appOutput()
    {
        m_app.waitForReadyRead(0);
        m_output += m_app.readAll();
        return m_output;
    }

    QString stateFile() const { return m_home.path() + QStringLiteral("/.local/share/Nookling/pet_state.json"); }

    QString petWindow() const
    {
        const QByteArray out = run("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                               QString::number(m_app.processId()), "--name", "^Nookling$"})
                                   .trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    // Whether a pet whose top is at `y` stands on the bottom edge of the screen; one that comes down slowly may
    // stay up to 2 points above it.
    bool onFloor(int y) const { return y >= m_screenHeight - kPanel - 2 && y <= m_screenHeight - kPanel; }

    struct StandingPet
    {
        QString window;
        Geometry geometry;
    };

    // The pet's window and where it stands once it has landed on the floor, where it is easy to hit.
    std::optional<StandingPet> landedPet() const
    {
        StandingPet pet;
        if (!waitFor([&] { return !(pet.window = petWindow()).isEmpty(); })) {
            ADD_FAILURE() << "no pet window appeared";
            return std::nullopt;
        }
        std::optional<Geometry> g;
        if (!waitFor([&] { return (g = geometry(pet.window)) && onFloor(g->y); })) {
            ADD_FAILURE() << "the pet did not land";
            return std::nullopt;
        }
        pet.geometry = *g;
        return pet;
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

    // The numbers after `name` on the last line of `output` that starts with it: what a child process reported.
    static QList<int> reported(const QByteArray& output, const QByteArray& name)
    {
        QList<int> numbers;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 2 || words.first() != name)
                continue;
            numbers.clear();
            for (const QByteArray& word : words.mid(1))
                numbers << word.toInt();
        }
        return numbers;
    }

    // Whether the visible window whose name matches `pattern` stands at `place` (x, y, width, height).
    bool standsAt(const char* pattern, const QList<int>& place) const
    {
        const QByteArray id = run("xdotool", {"search", "--onlyvisible", "--name", pattern}).trimmed();
        const std::optional<Geometry> g =
            id.isEmpty() ? std::nullopt : geometry(QString::fromLatin1(id.split('\n').first()));
        return g && QList<int>{g->x, g->y, g->width, g->height} == place;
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
    PrivateDisplay m_x;
    QString m_display;
    int m_screenHeight = kScreenHeight;
    QProcess m_compositor;
    QProcess m_app;
    QByteArray m_output;
    int m_linksRun = 0;
};
