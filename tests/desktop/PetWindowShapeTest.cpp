// Runs the real nookling on a private Xvfb display with openbox and no compositor, over a coloured desktop,
// and checks that the pet window is cut to the pet: shaped, and never showing black (the colour its
// transparent pixels, or a window manager frame behind a stale shape, would show without a compositor).
#include "DesktopSession.h"

#include <QImage>

namespace {

// The band of the screen the walking pet stays in.
const QRect kFloorBand(0, kScreenHeight - 2 * kPanel, kScreenWidth, 2 * kPanel);

class PetWindowShapeTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            GTEST_SKIP() << "xwininfo is not installed";
        startPetOnPlainDesktop(QStringLiteral("#3a7bd5"));
    }

    // Pure black pixels in the floor band of the screen.
    qint64 blackPixels()
    {
        const QImage image = screenShot(kFloorBand);
        if (image.isNull())
            return -1;
        qint64 black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                black += (image.pixel(x, y) & 0xffffff) == 0;
        return black;
    }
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
