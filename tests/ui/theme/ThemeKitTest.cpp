#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

TEST(Spring, StartsAtRestSettlesOnTargetAndOvershootsOnlyWhenUnderDamped)
{
    EXPECT_EQ(springProgress(0.35, 0.72, 0), 0);
    EXPECT_NEAR(springProgress(0.35, 0.72, springSettlingTime(0.35, 0.72)), 1, 1e-3);
    EXPECT_NEAR(springProgress(0.22, 1.0, springSettlingTime(0.22, 1.0)), 1, 1e-3);

    double peakUnder = 0;
    double peakCritical = 0;
    for (double t = 0; t < 1; t += 0.005) {
        peakUnder = std::max(peakUnder, springProgress(0.35, 0.72, t));
        peakCritical = std::max(peakCritical, springProgress(0.35, 1.0, t));
    }
    EXPECT_GT(peakUnder, 1.01);
    EXPECT_LE(peakCritical, 1.0 + 1e-9);
    // A quicker response gets there sooner.
    EXPECT_GT(springProgress(0.22, 0.72, 0.05), springProgress(0.35, 0.72, 0.05));
}

TEST(Spring, AnimatesFromWhereItIsAndDiesWithItsWidget)
{
    auto* owner = new QWidget;
    QPointer<SpringAnimation> spring = new SpringAnimation(0.25, 0.75, owner);
    spring->jumpTo(0.0);
    EXPECT_EQ(spring->value().toDouble(), 0);

    spring->animateTo(1.0);
    ASSERT_EQ(spring->state(), QAbstractAnimation::Running);
    spring->setCurrentTime(spring->duration() / 4);
    const double partway = spring->value().toDouble();
    EXPECT_GT(partway, 0.3);

    // A new target starts from the value reached, not from the old start.
    spring->animateTo(0.0);
    EXPECT_EQ(spring->startValue().toDouble(), partway);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(spring->value().toDouble(), 0);
    EXPECT_EQ(spring->state(), QAbstractAnimation::Stopped);

    spring->animateTo(1.0);
    delete owner;
    EXPECT_TRUE(spring.isNull());
}

TEST(Symbols, DrawsTheIconInTheColourAskedAndNothingWhenMissing)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, QStringLiteral("xmark"), QRectF(0, 0, 20, 20), QColor(200, 20, 20));
    Symbols::paint(painter, QStringLiteral("no.such.icon"), QRectF(20, 0, 20, 20), Qt::blue);
    Symbols::paint(painter, QStringLiteral("../xmark"), QRectF(20, 0, 20, 20), Qt::blue);
    painter.end();

    const QColor centre = image.pixelColor(10, 10);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(centre.rgb(), QColor(200, 20, 20).rgb());
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    EXPECT_FALSE(Symbols::filePath(QStringLiteral("pawprint.fill")).isEmpty());
}

TEST(Buttons, OutsideTextIsNoShortcutAndKeepsItsAmpersand)
{
    PaintedButton button;
    button.setLabelText(QStringLiteral("Adopt <b>x</b> & co & Start"));
    EXPECT_EQ(button.labelText(), QStringLiteral("Adopt <b>x</b> & co & Start"));
    EXPECT_EQ(button.text(), QStringLiteral("Adopt <b>x</b> && co && Start"));
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(button.accessibleName(), button.labelText());
}

TEST(Buttons, TactilePressShrinksAndFadesWithASpringAndComesBack)
{
    TactileButton button;
    button.resize(100, 40);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    auto* spring = button.findChild<SpringAnimation*>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->response(), 0.22);
    EXPECT_EQ(spring->dampingFraction(), 0.72);
    EXPECT_EQ(button.pressAmount(), 0);

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.pressTarget(), 1);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(button.pressAmount(), 1);

    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(button.pressTarget(), 0);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(button.pressAmount(), 0);
}
