#include "ui/particles/ParticleOverlayView.h"

#include "support/FakeAppearance.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Centre of the pixels that differ from the background.
QPointF inkCentre(const QImage& image)
{
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 40) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    return n ? QPointF(sx / n + 0.5, sy / n + 0.5) : QPointF(-1, -1);
}

QImage render(ParticleOverlayView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(ParticleOverlayView, PointerEventsPassThrough)
{
    ScriptedRandom random;
    ParticleManager manager(random);
    ParticleOverlayView view(manager);
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(ParticleOverlayView, GrowingParticlesDriftAwayFromTheCentre)
{
    ParticleItem above(60, 20, 1, 1.5, QStringLiteral("✨"), 0, 0, 1);
    const QPointF drawn = ParticleOverlayView::drawnCentre(above, {120, 120});
    EXPECT_DOUBLE_EQ(drawn.x(), 60);
    EXPECT_DOUBLE_EQ(drawn.y(), 0);
}

TEST(ParticleOverlayView, PaintsEachGlyphWhereItsScaleAboutTheCentrePutsIt)
{
    // vx 0, vy -1, no offset.
    ScriptedRandom random({0.5, 1.0, 0.5, 10.0 / 15.0, 0.5});
    ParticleManager manager(random);
    ParticleOverlayView view(manager);
    view.resize(120, 120);
    manager.emitSparkles({60, 100}, 1);
    EXPECT_LT(std::abs(inkCentre(render(view)).y() - 100), 1.5);

    for (int i = 0; i < 25; ++i)
        manager.update();
    // At (60, 75) with scale 1.25: drawn centred at 60 + 1.25 * 15 = 78.75, not 75.
    const QPointF ink = inkCentre(render(view));
    EXPECT_LT(std::abs(ink.x() - 60), 1.5);
    EXPECT_LT(std::abs(ink.y() - 78.75), 1.5);
}

// Music notes take the appearance's text colour, ringed in the other one, so they show on a light and on a
// dark desktop alike (they used to be black on every desktop).
TEST(ParticleOverlayView, MusicNotesTakeTheTextColourWithARingOfTheOther)
{
    const auto shades = [](const QImage& image) {
        int darkInk = 0, lightInk = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) < 200)
                    continue;
                if (qGray(p) < 55)
                    ++darkInk;
                else if (qGray(p) > 200)
                    ++lightInk;
            }
        }
        return std::pair(darkInk, lightInk);
    };
    std::pair<int, int> counts[2];
    for (const bool dark : {false, true}) {
        ScriptedRandom random({0.5, 1.0, 0.5, 10.0 / 15.0, 0.5, 0.0});
        ParticleManager manager(random);
        FakeAppearance appearance;
        appearance.setDark(dark);
        ParticleOverlayView view(manager, nullptr, &appearance);
        view.resize(120, 120);
        manager.emit(QStringLiteral("♪"), {60, 60}, 1);
        counts[dark] = shades(render(view));
        EXPECT_GT(counts[dark].first, 3) << (dark ? "dark" : "light");
        EXPECT_GT(counts[dark].second, 3) << (dark ? "dark" : "light");
    }
    // The same note with its two colours swapped.
    EXPECT_NEAR(counts[false].first, counts[true].second, 1);
    EXPECT_NEAR(counts[false].second, counts[true].first, 1);
}

// Each glyph is rasterised once per pixel ratio, finer than the target, and then only placed.
TEST(ParticleOverlayView, GlyphsAreDrawnOncePerPixelRatio)
{
    ScriptedRandom random;
    ParticleManager manager(random);
    ParticleOverlayView view(manager);

    const ParticleOverlayView::Glyph& heart = view.glyph(QStringLiteral("❤️"), 1);
    const QImage::DataPtr first = const_cast<QImage&>(heart.image).data_ptr();
    EXPECT_EQ(heart.image.devicePixelRatio(), ParticleOverlayView::glyphOversampling);
    EXPECT_GT(heart.box.width(), 0);
    EXPECT_GE(heart.image.deviceIndependentSize().width(), heart.box.width());
    EXPECT_EQ(const_cast<QImage&>(view.glyph(QStringLiteral("❤️"), 1).image).data_ptr(), first);
    // A new ratio empties the cache: keep what is compared, not a reference into it.
    const auto box = heart.box;

    const ParticleOverlayView::Glyph& sharper = view.glyph(QStringLiteral("❤️"), 2);
    EXPECT_EQ(sharper.image.devicePixelRatio(), 2 * ParticleOverlayView::glyphOversampling);
    EXPECT_EQ(sharper.box, box);
}

TEST(ParticleOverlayView, NothingIsPaintedOnceTheParticlesAreGone)
{
    ScriptedRandom random;
    ParticleManager manager(random);
    ParticleOverlayView view(manager);
    view.resize(120, 120);
    manager.emitHearts({60, 60});
    for (int i = 0; i < 50; ++i)
        manager.update();
    EXPECT_EQ(inkCentre(render(view)), QPointF(-1, -1));
}

} // namespace
