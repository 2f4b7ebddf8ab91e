// Runs the real nookling on a private Xvfb display with openbox and no compositor, over a coloured desktop,
// and checks that the pet window is cut to the pet: shaped, and never showing black (the colour its
// transparent pixels, or a window manager frame behind a stale shape, would show without a compositor).
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
constexpr int kPanel = 140;
// The band of the screen the walking pet stays in.
const QRect kFloorBand(0, kScreenHeight - 2 * kPanel, kScreenWidth, 2 * kPanel);

class PetWindowShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xsetroot", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(m_home.isValid());

        // -noreset: the root's colour must outlive xsetroot, the first client to leave.
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                      QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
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
        run("xsetroot", {"-solid", "#3a7bd5"});

        writeAdoptedPet();
        start(m_app, QStringLiteral(NOOK_NOOKLING_BINARY), {});
    }

    void TearDown() override
    {
        for (QProcess* p : {&m_app, &m_openbox, &m_xvfb}) {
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

    // The pet's own panel: the bubble and the HUD are windows of the same process.
    QString petWindow() const
    {
        const QByteArray out =
            run("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(m_app.processId()),
                            "--name", "^Nookling$"})
                .trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    // Pure black pixels in the floor band of the screen.
    qint64 blackPixels()
    {
        const QString shot = m_home.path() + QStringLiteral("/shot.png");
        run("import", {"-window", "root", "-crop",
                       QStringLiteral("%1x%2+%3+%4")
                           .arg(kFloorBand.width())
                           .arg(kFloorBand.height())
                           .arg(kFloorBand.x())
                           .arg(kFloorBand.y()),
                       shot});
        const QImage image(shot);
        if (image.isNull())
            return -1;
        qint64 black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                black += (image.pixel(x, y) & 0xffffff) == 0;
        return black;
    }

    QTemporaryDir m_home;
    QString m_display;
    QProcess m_xvfb;
    QProcess m_openbox;
    QProcess m_app;
};

} // namespace

TEST_F(PetWindowShapeTest, WithoutACompositorThePetWindowIsCutToThePetAndNeverShowsBlack)
{
    QString window;
    ASSERT_TRUE(waitFor([&] { return !(window = petWindow()).isEmpty(); })) << "no pet window appeared";

    // Shaped to the figure: its bounding shape is a good deal smaller than the square.
    static const QRegularExpression extents(QStringLiteral(R"((?:Window|Bounding) shape extents:\s+(\d+)x(\d+))"));
    QRegularExpressionMatch match;
    ASSERT_TRUE(waitFor([&] {
        match = extents.match(QString::fromLatin1(run("xwininfo", {"-shape", "-id", window})));
        // Until its first frame the panel shows nothing (an empty shape); then it is cut to the figure.
        return match.hasMatch() && match.captured(1).toInt() < kPanel && match.captured(2).toInt() < kPanel &&
               match.captured(1).toInt() > 20 && match.captured(2).toInt() > 20;
    })) << run("xwininfo", {"-shape", "-id", window}).constData();

    // While it walks, its silhouette changes every frame: no frame may show black around it.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(blackPixels(), 0) << "screenshot " << i;
        QThread::msleep(70);
    }
}
