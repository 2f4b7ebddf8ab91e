/*
 * Tests the theme's drawing toolkit: the spring curve and its animation, symbol icons, the soft
 * shadow and the two button classes. Spring tests sample springProgress directly and drive
 * SpringAnimation by setting its current time, so nothing waits in real time. Shadow tests paint
 * one shadow twice, once from a single whole picture and once through paintSoftShadow's sliced
 * path, and need identical pixels at device pixel ratios 1, 1.5 and 2. Another test checks that
 * the sliced picture is shared across element sizes and is much smaller than the whole one. Button
 * tests check that label text is shown literally and that a tactile press animates in and out.
 */
#include "ui/theme/SoftShadow.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <set>

TEST(Spring, StartsAtRestSettlesOnTargetAndOvershootsOnlyWhenUnderDamped)
{
    // The arguments are response, damping fraction and time; at time zero the progress is exactly
    // 0.
    EXPECT_EQ(springProgress(0.35, 0.72, 0), 0);
    EXPECT_NEAR(springProgress(0.35, 0.72, springSettlingTime(0.35, 0.72)), 1, 1e-3);
    EXPECT_NEAR(springProgress(0.22, 1.0, springSettlingTime(0.22, 1.0)), 1, 1e-3);

    double peakUnder = 0;
    double peakCritical = 0;
    // Sampling every 5 ms over the first second is fine enough to catch the overshoot peak.
    for (double t = 0; t < 1; t += 0.005) {
        peakUnder = std::max(peakUnder, springProgress(0.35, 0.72, t));
        peakCritical = std::max(peakCritical, springProgress(0.35, 1.0, t));
    }
    EXPECT_GT(peakUnder, 1.01);
    // At a damping fraction of 1.0, the curve may touch 1 but never pass it, apart from rounding.
    EXPECT_LE(peakCritical, 1.0 + 1e-9);
    // A quicker response gets there sooner.
    EXPECT_GT(springProgress(0.22, 0.72, 0.05), springProgress(0.35, 0.72, 0.05));
}

TEST(Spring, AnimatesFromWhereItIsAndDiesWithItsWidget)
{
    auto* owner = new QWidget;
    // QPointer lets the test see the animation deleted along with its parent widget.
    QPointer<SpringAnimation> spring = new SpringAnimation(0.25, 0.75, owner);
    spring->jumpTo(0.0);
    EXPECT_EQ(spring->value().toDouble(), 0);

    spring->animateTo(1.0);
    ASSERT_EQ(spring->state(), QAbstractAnimation::Running);
    spring->setCurrentTime(spring->duration() / 4);
    const double partway = spring->value().toDouble();
    // A quarter of the way through its duration, an under-damped spring is already past 0.3.
    EXPECT_GT(partway, 0.3);

    // A new target starts from the value reached, not from the old start.
    spring->animateTo(0.0);
    // Retargeting mid-flight starts from the value reached, so the motion has no jump.
    EXPECT_EQ(spring->startValue().toDouble(), partway);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(spring->value().toDouble(), 0);
    EXPECT_EQ(spring->state(), QAbstractAnimation::Stopped);

    spring->animateTo(1.0);
    // Deleting the owner while the animation runs also deletes the animation.
    delete owner;
    EXPECT_TRUE(spring.isNull());
}

TEST(Symbols, DrawsTheIconInTheColourAskedAndNothingWhenMissing)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, QStringLiteral("xmark"), QRectF(0, 0, 20, 20), QColor(200, 20, 20));
    // An unknown name and a relative path both paint nothing; the right half of the image must
    // stay transparent.
    Symbols::paint(painter, QStringLiteral("no.such.icon"), QRectF(20, 0, 20, 20), Qt::blue);
    Symbols::paint(painter, QStringLiteral("../xmark"), QRectF(20, 0, 20, 20), Qt::blue);
    painter.end();

    const QColor centre = image.pixelColor(10, 10);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(centre.rgb(), QColor(200, 20, 20).rgb());
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    // A known icon name resolves to a non-empty file path.
    EXPECT_FALSE(Symbols::filePath(QStringLiteral("pawprint.fill")).isEmpty());
}

// White in an icon is a cut in its shape: the plus on the filled square shows the background, not the ink.
TEST(Symbols, WhiteInAnIconIsAHoleInItsShape)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, QStringLiteral("plus.square.fill"), QRectF(0, 0, 48, 48), QColor(200, 20, 20));
    painter.end();
    // The centre of a 48-pixel square falls on the plus, whose white draws as transparent.
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 0) << "the plus's centre is inked";
    EXPECT_EQ(image.pixelColor(10, 10).rgba(), QColor(200, 20, 20).rgba()) << "the square is not";
}

namespace {

// The corner radius, blur radius and offset that define one shadow.
struct ShadowLook
{
    double cornerRadius;
    double radius;
    QPointF offset;
};

// Draws into a transparent canvas of `dpr` through a painter moved by `shift`, as a widget's painter is.
QImage shadowCanvas(QSizeF element, const ShadowLook& look, double dpr, QPointF shift, double opacity,
                    const std::function<void(QPainter&, const QRectF&)>& paint)
{
    // The canvas adds the blur on each side plus 12 spare logical pixels, so a shifted shadow
    // still fits.
    const QSizeF logical = element + QSizeF(2 * look.radius + 12, 2 * look.radius + 12);
    QImage canvas((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(shift);
    painter.setOpacity(opacity);
    // The element is placed so that its shadow's picture, at top-left minus the blur plus the
    // offset, always lands at (2, 4), whatever the look.
    paint(painter, QRectF(QPointF(look.radius + 2, look.radius + 4) - look.offset, element));
    return canvas;
}

} // namespace

class SoftShadowAtRatio : public ::testing::TestWithParam<double>
{
};

TEST_P(SoftShadowAtRatio, SlicedDrawingGivesTheWholePicturesPixels)
{
    const double dpr = GetParam();
    const QSizeF sizes[] = {{30, 24}, {120, 16}, {300, 40}, {40, 300}, {360, 560}, {333, 451}};
    const ShadowLook looks[] = {{22, 14, {0, 0}}, {12, 4, {0, 2}}, {9, 6, {0, 2}}, {12, 10, {0, 4}}, {15, 2, {0, 1}}};
    // On whole device pixels at every ratio, and between them.
    const QPointF shifts[] = {{4, 2}, {4.3, 2.5}};
    const QColor color(20, 30, 140, 90);
    for (const QSizeF size : sizes) {
        for (const ShadowLook& look : looks) {
            const QPixmap picture =
                QPixmap::fromImage(SoftShadowParts::wholePicture(size, look.cornerRadius, look.radius, color, dpr));
            for (const QPointF shift : shifts) {
                // Painter opacity below 1 on the 300-wide cases checks that both paths fade alike.
                const double opacity = size.width() == 300 ? 0.55 : 1.0;
                SCOPED_TRACE(testing::Message()
                             << "shift " << shift.x() << "," << shift.y() << ", " << size.width() << "x"
                             << size.height() << ", corner " << look.cornerRadius << ", blur " << look.radius);
                const QImage whole = shadowCanvas(size, look, dpr, shift, opacity, [&](QPainter& p, const QRectF& e) {
                    // The reference draws the whole picture once, blur-expanded and offset, in the
                    // same way paintSoftShadow places its slices.
                    p.drawPixmap(e.topLeft() - QPointF(look.radius, look.radius) + look.offset, picture);
                });
                const QImage sliced = shadowCanvas(size, look, dpr, shift, opacity, [&](QPainter& p, const QRectF& e) {
                    paintSoftShadow(p, e, look.cornerRadius, look.radius, color, look.offset);
                });
                // Equal images pass at once; otherwise the scan below counts the differing pixels
                // and records the first, for the failure message.
                if (whole == sliced)
                    continue;
                int differing = 0;
                QPoint first(-1, -1);
                for (int y = 0; y < whole.height(); ++y) {
                    for (int x = 0; x < whole.width(); ++x) {
                        // The post-increment tests the old count, so only the first mismatch sets
                        // first.
                        if (whole.pixel(x, y) != sliced.pixel(x, y) && differing++ == 0)
                            first = QPoint(x, y);
                    }
                }
                ADD_FAILURE() << differing << " pixels differ, the first at " << first.x() << "," << first.y();
            }
        }
    }
}

// One test a ratio, so that they run side by side in the shards.
INSTANTIATE_TEST_SUITE_P(Ratios, SoftShadowAtRatio, ::testing::Values(1.0, 1.5, 2.0));

TEST(SoftShadow, OneSmallPicturePerLookWhateverTheSize)
{
    const QSizeF card(360, 560);
    const QSizeF others[] = {{200, 300}, {361, 563}, {800, 130}, {130, 800}, {240, 240}};
    for (const double dpr : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(dpr);
        std::set<qint64> pictures;
        // cacheKey identifies a pixmap, so the set counts distinct pictures returned across sizes.
        const QPixmap cardPicture = SoftShadowParts::slicedPicture(card, 22, 14, Qt::black, dpr);
        pictures.insert(cardPicture.cacheKey());
        for (const QSizeF size : others)
            pictures.insert(SoftShadowParts::slicedPicture(size, 22, 14, Qt::black, dpr).cacheKey());
        // A ratio of 1.5 needs one picture per phase: odd and even sizes fall half a device pixel apart.
        EXPECT_LE(pictures.size(), dpr == 1.5 ? 4u : 1u);
        const QImage whole = SoftShadowParts::wholePicture(card, 22, 14, Qt::black, dpr);
        // The sliced picture must take less than an eighth of the whole picture's pixels.
        EXPECT_LT(qint64(cardPicture.width()) * cardPicture.height() * 8, qint64(whole.width()) * whole.height());
    }
}

TEST(Buttons, OutsideTextIsNoShortcutAndKeepsItsAmpersand)
{
    PaintedButton button;
    button.setLabelText(QStringLiteral("Adopt <b>x</b> & co & Start"));
    EXPECT_EQ(button.labelText(), QStringLiteral("Adopt <b>x</b> & co & Start"));
    // text() doubles each ampersand so the button shows it literally, while labelText keeps the
    // string as given.
    EXPECT_EQ(button.text(), QStringLiteral("Adopt <b>x</b> && co && Start"));
    EXPECT_TRUE(button.shortcut().isEmpty());
    // The accessible name is the literal label, not the escaped text.
    EXPECT_EQ(button.accessibleName(), button.labelText());
}

TEST(Buttons, TactilePressShrinksAndFadesWithASpringAndComesBack)
{
    TactileButton button;
    button.resize(100, 40);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    auto* spring = button.findChild<SpringAnimation*>();
    ASSERT_NE(spring, nullptr);
    // These are the press spring's response and damping fraction.
    EXPECT_EQ(spring->response(), 0.22);
    EXPECT_EQ(spring->dampingFraction(), 0.72);
    EXPECT_EQ(button.pressAmount(), 0);

    QTest::mousePress(&button, Qt::LeftButton);
    // A press aims the spring at 1, and running it to its end makes pressAmount reach that target.
    EXPECT_EQ(button.pressTarget(), 1);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(button.pressAmount(), 1);

    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    // The release counts as one click and sends the spring back to 0.
    EXPECT_EQ(button.pressTarget(), 0);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(button.pressAmount(), 0);
}
