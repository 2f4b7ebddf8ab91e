// Runs the real nookling on a private Xvfb display with openbox over a coloured desktop, and starts, stops,
// kills and restarts picom while the pet, its bubble and its HUD show. With a compositor every window is
// whole and blended: nothing of the desktop as it was before the compositor drew it may show around the
// pet. Without one every window is cut to what it draws: no black where its transparent pixels lie.
#include "DesktopSession.h"

namespace {

// The desktop's colour; picom draws its own background over a root that has no wallpaper picture.
constexpr QRgb kDesktop = 0x3a7bd5;

class CompositorSwitchTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"picom", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        startPetOnPlainDesktop(QStringLiteral("#3a7bd5"));
    }

    void startCompositor()
    {
        start(m_compositor, QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender")});
    }
    // A compositor that ends as asked, or one that crashes (killed, it says nothing to anyone).
    void stopCompositor(bool crash)
    {
        if (crash)
            m_compositor.kill();
        else
            m_compositor.terminate();
        m_compositor.waitForFinished(kPatienceMs);
    }

    QString visibleWindowNamed(const char* name) const
    {
        const QByteArray out = run("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                               QString::number(m_app.processId()), "--name", QString::fromLatin1(name)})
                                   .trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }

    // The window's bounding shape: its extents, or the whole window when it has none.
    QSize shapeExtents(const QString& window) const
    {
        static const QRegularExpression extents(QStringLiteral(R"((?:Window|Bounding) shape extents:\s+(\d+)x(\d+))"));
        const QString info = QString::fromLatin1(run("xwininfo", {"-shape", "-id", window}));
        const QRegularExpressionMatch match = extents.match(info);
        if (match.hasMatch())
            return {match.captured(1).toInt(), match.captured(2).toInt()};
        const std::optional<Geometry> g = geometry(window);
        return g ? QSize(g->width, g->height) : QSize();
    }

    // What the screen shows where the window stands.
    QImage shot(const QString& window) const
    {
        const std::optional<Geometry> g = geometry(window);
        return g ? screenShot(QRect(g->x, g->y, g->width, g->height)) : QImage();
    }

    static qint64 pixelsOf(const QImage& image, QRgb colour)
    {
        qint64 n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == colour;
        return n;
    }
    // The desktop at the window's corners.
    static bool cornersShowTheDesktop(const QImage& image)
    {
        if (image.isNull())
            return false;
        const int r = image.width() - 2;
        const int b = image.height() - 2;
        for (const QPoint p : {QPoint(1, 1), QPoint(r, 1), QPoint(1, b), QPoint(r, b)})
            if ((image.pixel(p) & 0xffffff) != kDesktop)
                return false;
        return true;
    }

    // With a compositor: whole, and nothing left of the desktop as it was drawn before.
    ::testing::AssertionResult blended(const QString& window)
    {
        const std::optional<Geometry> g = geometry(window);
        const QSize extents = shapeExtents(window);
        if (!g || extents != QSize(g->width, g->height))
            return ::testing::AssertionFailure() << "still cut to " << extents.width() << "x" << extents.height();
        const qint64 stale = pixelsOf(shot(window), kDesktop);
        if (stale != 0)
            return ::testing::AssertionFailure() << stale << " pixels of the old desktop show";
        return ::testing::AssertionSuccess();
    }
    // Without one: the desktop shows at the corners, outside the rounded card.
    ::testing::AssertionResult cut(const QString& window)
    {
        if (!cornersShowTheDesktop(shot(window)))
            return ::testing::AssertionFailure() << "its corners do not show the desktop";
        return ::testing::AssertionSuccess();
    }
    // The pet (whose top corners the bubble may cover): cut to its figure, and no black around it.
    ::testing::AssertionResult petCut(const QString& pet)
    {
        const QSize extents = shapeExtents(pet);
        if (extents.width() >= kPanel || extents.height() >= kPanel)
            return ::testing::AssertionFailure() << "cut to " << extents.width() << "x" << extents.height();
        const qint64 black = pixelsOf(shot(pet), 0);
        if (black != 0)
            return ::testing::AssertionFailure() << black << " black pixels";
        return ::testing::AssertionSuccess();
    }

    QString petWindowShaped()
    {
        QString pet;
        const bool shaped = waitFor([&] {
            pet = visibleWindowNamed("^Nookling$");
            const QSize extents = pet.isEmpty() ? QSize() : shapeExtents(pet);
            return extents.width() > 20 && extents.width() < kPanel && extents.height() < kPanel;
        });
        return shaped ? pet : QString();
    }
};

} // namespace

TEST_F(CompositorSwitchTest, ThePetAndItsBubbleFollowACompositorThatStartsStopsCrashesAndComesBack)
{
    const QString pet = petWindowShaped();
    ASSERT_FALSE(pet.isEmpty()) << "the pet window was not cut to the pet";
    // A focus period keeps the bubble up.
    QProcess second;
    start(second, QStringLiteral(NOOK_NOOKLING_BINARY), {QStringLiteral("nookling://focus")});
    second.waitForFinished(kPatienceMs);
    QString bubble;
    ASSERT_TRUE(waitFor([&] { return !(bubble = visibleWindowNamed("^Nookling bubble$")).isEmpty(); }))
        << "no bubble showed";
    EXPECT_TRUE(waitFor([&] { return cut(bubble); })) << cut(bubble).message();

    const struct
    {
        const char* name;
        bool crash;
    } ways[] = {{"a compositor that ends", false}, {"a compositor that crashes", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        startCompositor();
        EXPECT_TRUE(waitFor([&] { return blended(pet) && blended(bubble); }))
            << "pet: " << blended(pet).message() << "; bubble: " << blended(bubble).message();
        stopCompositor(way.crash);
        EXPECT_TRUE(waitFor([&] { return petCut(pet) && cut(bubble); }))
            << "pet: " << petCut(pet).message() << "; bubble: " << cut(bubble).message();
    }
    // And one that comes back after the crash.
    startCompositor();
    EXPECT_TRUE(waitFor([&] { return blended(pet) && blended(bubble); }))
        << "pet: " << blended(pet).message() << "; bubble: " << blended(bubble).message();
}

TEST_F(CompositorSwitchTest, TheHUDOpenedUnderACompositorFollowsItWhenItStopsAndStartsAgain)
{
    const QString pet = petWindowShaped();
    ASSERT_FALSE(pet.isEmpty()) << "the pet window was not cut to the pet";
    startCompositor();
    EXPECT_TRUE(waitFor([&] { return blended(pet); })) << blended(pet).message();
    // Clicks the pet (it may be walking) until the HUD opens.
    QString hud;
    for (int attempt = 0; attempt < 5 && hud.isEmpty(); ++attempt) {
        const std::optional<Geometry> g = geometry(pet);
        ASSERT_TRUE(g);
        run("xdotool", {"mousemove", QString::number(g->x + kPanel / 2), QString::number(g->y + kPanel / 2 + 10),
                        "sleep", "0.1", "click", "1"});
        // A click that reached the pet has the HUD open within the wait, or the next would close it again.
        waitFor([&] { return !(hud = visibleWindowNamed("^Nookling HUD$")).isEmpty(); }, 10000);
    }
    ASSERT_FALSE(hud.isEmpty()) << "the HUD did not open";
    // Away from the HUD, so no hover marks change what it shows.
    run("xdotool", {"mousemove", "5", "5"});
    EXPECT_TRUE(waitFor([&] { return blended(hud); })) << blended(hud).message();

    stopCompositor(false);
    EXPECT_TRUE(waitFor([&] { return cut(hud); })) << cut(hud).message();
    startCompositor();
    EXPECT_TRUE(waitFor([&] { return blended(hud); })) << blended(hud).message();
}
