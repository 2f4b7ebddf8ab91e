// The picture import of the real nookling, chosen from the pet's menu in the file dialog. A picture that is
// slow or hostile to decode holds neither links from later launches nor the end of the app, and the menu
// rebuilt while the dialog shows leaves nothing dangling. An app built with AddressSanitizer runs with freed memory
// overwritten, so that a write into it from Qt's code, which the sanitizer does not see, breaks the app.
#include "DesktopSession.h"

#include <QFileInfo>
#include <QSet>

#include <csignal>
#include <functional>

namespace {

// How long a wait on the app may take before it counts as hung: a decode on the main thread would hold it for
// far longer.
constexpr int kHungMs = 20000;

class ImportDesktopTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startDesktop({.compositor = false});
        if (IsSkipped() || HasFatalFailure())
            return;
        writeAdoptedPet();
        startAppFillingFreedMemory();
        const std::optional<StandingPet> pet = landedPet();
        ASSERT_TRUE(pet);
        m_pet = pet->window;
    }

    void startAppFillingFreedMemory()
    {
        QProcessEnvironment env = environment();
        QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
        if (!options.isEmpty())
            options += u':';
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   options + QStringLiteral("max_free_fill_size=65536:free_fill_byte=85") + m_asanOptions);
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(NOOK_NOOKLING_BINARY), {});
        ASSERT_TRUE(m_app.waitForStarted(5000));
    }

    QString newWindow(const QSet<QString>& before, int minWidth, int minHeight) const
    {
        for (const QString& id : appWindows()) {
            const std::optional<Geometry> g = before.contains(id) ? std::nullopt : geometry(id);
            if (g && g->width >= minWidth && g->height >= minHeight)
                return id;
        }
        return {};
    }

    // A right click on the pet; the menu has the keyboard once it shows.
    void openMenu()
    {
        const std::optional<Geometry> g = geometry(m_pet);
        ASSERT_TRUE(g);
        const QSet<QString> before = appWindows();
        // Not --sync: it would wait for ever on a pointer already there.
        run("xdotool",
            {"mousemove", QString::number(g->x + kPanel / 2), QString::number(g->y + kPanel / 2), "click", "3"});
        QString menu;
        ASSERT_TRUE(waitFor([&] { return !(menu = newWindow(before, 150, 200)).isEmpty(); }))
            << "the menu did not open; the pet at " << g->x << "," << g->y << "; the app "
            << (m_app.state() == QProcess::Running ? "runs" : "ended") << ":\n"
            << appOutput().constData();
    }

    // The puppet submenu is the fourth item from the end (Quit, Preferences, Language, puppets); the import
    // ends it, after the four species. By mouse, the import is clicked in the open submenu. `whileOpen` runs
    // while the menu shows.
    void chooseImport(bool byMouse, const std::function<void()>& whileOpen = {})
    {
        openMenu();
        if (HasFatalFailure())
            return;
        if (whileOpen)
            whileOpen();
        if (HasFatalFailure())
            return;
        const QSet<QString> before = appWindows();
        run("xdotool", {"key", "--delay", "60", "Up", "Up", "Up", "Up", "Right"});
        QString submenu;
        ASSERT_TRUE(waitFor([&] { return !(submenu = newWindow(before, 150, 100)).isEmpty(); }))
            << "the puppet submenu did not open";
        // Keys that follow go to it: the app opened it as it read the last key.
        if (byMouse) {
            const std::optional<Geometry> g = geometry(submenu);
            ASSERT_TRUE(g);
            // The last item, a little above the menu's bottom edge.
            run("xdotool", {"mousemove", QString::number(g->x + g->width / 2), QString::number(g->y + g->height - 14),
                            "click", "1"});
        } else {
            run("xdotool", {"key", "--delay", "60", "Down", "Down", "Down", "Down", "Return"});
        }
        ASSERT_TRUE(waitFor([&] { return !(m_dialog = dialogWindow()).isEmpty(); })) << "no file dialog showed";
    }

    QString dialogWindow() const
    {
        const QByteArray out =
            run("xdotool", {"search", "--onlyvisible", "--name", "^Pilih gambar karakter pet"}).trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    // Types the file's path in the dialog's name field and accepts it.
    void accept(const QString& path)
    {
        run("xdotool", {"windowactivate", "--sync", m_dialog});
        run("xdotool", {"type", "--delay", "5", path});
        run("xdotool", {"key", "Return"});
        ASSERT_TRUE(waitFor([&] { return dialogWindow().isEmpty(); })) << "the dialog stayed";
    }

    // Closes the dialog with `keys`: Escape, or the window manager's Alt+F4.
    void close(const char* keys)
    {
        run("xdotool", {"windowactivate", "--sync", m_dialog});
        run("xdotool", {"key", keys});
        ASSERT_TRUE(waitFor([&] { return dialogWindow().isEmpty(); })) << "the dialog stayed";
    }

    void runLink(const QString& link) { runLinks({link}, kHungMs); }

    // The app's peak resident memory, from the kernel.
    long peakResidentKilobytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_app.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        return -1;
    }

    // The app's threads that run code of its own: those of Qt and of the libraries carry names of their own,
    // these keep the main thread's (the picture import reads on one).
    int ownThreads() const
    {
        const QString tasks = QStringLiteral("/proc/%1/task/").arg(m_app.processId());
        const auto name = [&](const QString& thread) {
            QFile comm(tasks + thread + QStringLiteral("/comm"));
            return comm.open(QIODevice::ReadOnly) ? comm.readAll() : QByteArray();
        };
        const QString main = QString::number(m_app.processId());
        int own = 0;
        for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            own += thread != main && name(thread) == name(main);
        return own;
    }

    // SIGTERM ends the app, which saves the pet on the way out.
    void expectEndsOnTerm()
    {
        const qint64 before = QFileInfo(stateFile()).lastModified().toMSecsSinceEpoch();
        QThread::msleep(20);
        ::kill(pid_t(m_app.processId()), SIGTERM);
        ASSERT_TRUE(m_app.waitForFinished(kHungMs)) << "SIGTERM was not heard";
        const QByteArray output = appOutput();
        EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit) << output.constData();
        EXPECT_EQ(m_app.exitCode(), 0) << output.constData();
        EXPECT_GT(QFileInfo(stateFile()).lastModified().toMSecsSinceEpoch(), before);
    }

    // More sanitizer options for the app, after those above.
    QString m_asanOptions;
    QString m_pet;
    QString m_dialog;
};

// Many translucent circles of the whole picture: each is drawn over the whole of it, so the picture costs
// minutes to draw.
QByteArray slowSvg(int circles)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)";
    for (int i = 0; i < circles; ++i)
        svg += R"(<circle cx="500" cy="500" r="500" fill="red" opacity="0.5"/>)";
    return svg + "</svg>";
}

// A GIF of one pixel on a screen of 5790 × 5790, with nine full data blocks of zeros after the pixel's end
// code: a few kilobytes.
QByteArray gifWithJunkAfterItsEndCode()
{
    QByteArray gif("GIF89a\x9e\x16\x9e\x16\x80\x00\x00", 13);
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif.append("\x02\x02\x44\x01", 4);
    for (int i = 0; i < 9; ++i)
        gif.append('\xff').append(QByteArray(255, '\0'));
    return gif.append("\x00\x3b", 2);
}

QString writeTo(const QTemporaryDir& home, const char* name, const QByteArray& bytes)
{
    const QString path = home.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST_F(ImportDesktopTest, APictureStillDecodingHoldsNeitherLinksNorTheEnd)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString slow = writeTo(m_home, "circles.svg", slowSvg(50000));
    chooseImport(false);
    ASSERT_FALSE(HasFatalFailure());
    accept(slow);
    ASSERT_FALSE(HasFatalFailure());

    // A feed link runs while the picture decodes (which would take minutes), and is in the pet saved on the
    // way out.
    runLink(QStringLiteral("nookling://feed"));
    ASSERT_FALSE(HasFatalFailure());
    expectEndsOnTerm();
    QFile state(stateFile());
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const auto pet = StorageService::decode(state.readAll());
    ASSERT_TRUE(pet);
    EXPECT_GE(pet->experience(), 10) << "the link did not run while the picture was decoding";
}

namespace {

// Freed memory is used again, as without the sanitizer, rather than held back for a while: otherwise the app's
// peak grows with every second it runs, whatever it does.
class ImportCostDesktopTest : public ImportDesktopTest
{
protected:
    void SetUp() override
    {
        m_asanOptions = QStringLiteral(":quarantine_size_mb=0");
        ImportDesktopTest::SetUp();
    }
};

} // namespace

TEST_F(ImportCostDesktopTest, AFewKilobytesOfPictureCostNoMoreThanTheDecoderMayTake)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString gif = writeTo(m_home, "junk.gif", gifWithJunkAfterItsEndCode());
    ASSERT_LT(QFileInfo(gif).size(), 4096);
    chooseImport(false);
    ASSERT_FALSE(HasFatalFailure());
    // What the dialog itself took is not counted.
    const long before = peakResidentKilobytes();
    ASSERT_GT(before, 0);
    accept(gif);
    ASSERT_FALSE(HasFatalFailure());
    // The read has started once the app has run a later link; the peak includes what it took once its thread
    // has ended.
    runLink(QStringLiteral("nookling://cheer"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return ownThreads() == 0; })) << "the picture is still being read";
    EXPECT_LT(peakResidentKilobytes() - before, 54 * 1024);
    expectEndsOnTerm();
}

// The menu is rebuilt on every change of the pet, also while the import's dialog shows from one of its items:
// accepted, cancelled or its window closed, chosen by key or by mouse, the app goes on and ends cleanly.
TEST_F(ImportDesktopTest, TheMenuRebuiltWhileTheDialogShowsLeavesNothingDangling)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    const QString png = m_home.filePath(QStringLiteral("magenta.png"));
    ASSERT_TRUE(picture.save(png));
    const QString refused = writeTo(m_home, "notes.png", "not a picture");

    // A few seconds to decode.
    const QString slow = writeTo(m_home, "circles.svg", slowSvg(2000));
    const auto changePet = [this] {
        for (const char* link : {"nookling://pet", "nookling://feed", "nookling://cheer"})
            runLink(QString::fromLatin1(link));
    };

    const struct
    {
        const char* name;
        bool byMouse;
        // Accepted with this file; without one, closed with `closeKeys`.
        QString file;
        const char* closeKeys;
        // The pet also changes while the menu shows: the menu is rebuilt as it closes for the import.
        bool changesWhileOpen;
    } cases[] = {
        {"key, accepted", false, png, nullptr, false},      {"mouse, accepted", true, png, nullptr, true},
        {"key, cancelled", false, {}, "Escape", true},      {"mouse, refused file", true, refused, nullptr, false},
        {"key, slow picture", false, slow, nullptr, true},  {"mouse, cancelled", true, {}, "Escape", false},
        {"key, window closed", false, {}, "alt+F4", false}, {"mouse, window closed", true, {}, "alt+F4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseImport(c.byMouse, c.changesWhileOpen ? changePet : std::function<void()>());
        ASSERT_FALSE(HasFatalFailure());
        // Changes of the pet while the dialog shows, each rebuilding the menu.
        changePet();
        ASSERT_FALSE(HasFatalFailure());
        if (c.file.isEmpty())
            close(c.closeKeys);
        else
            accept(c.file);
        ASSERT_FALSE(HasFatalFailure());
        runLink(QStringLiteral("nookling://pet"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(m_app.state(), QProcess::Running) << appOutput().constData();
    }
    expectEndsOnTerm();
}
