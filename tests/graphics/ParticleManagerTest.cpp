/*
 * Exercises ParticleManager against a ScriptedRandom whose queued draws fix every random value, so
 * positions, velocities and glyph picks can be checked exactly. Each particle takes five draws in
 * order (vx, vy, x offset, y offset, lifetime), and emitters with several glyphs draw a glyph pick
 * before them. The tests trace how update() and advance() move, fade and grow particles and drop
 * them after fifty steps. They also check that particlesChanged fires once per added particle,
 * that maxParticles stops further adding, and that removal keeps the survivors in order.
 */
#include "graphics/particles/ParticleManager.h"

#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>


#include <functional>
#include <set>
#include <vector>

namespace {

// Scripts the five draws that give a particle these values (each drawn from its closed range).
void scriptParticle(ScriptedRandom& random, double vx, double vy, double dx, double dy, double lifetime = 1.3)
{
    // Maps each value back to a fraction of its closed range: vx in [-1.5, 1.5], vy in [-3.5, -1],
    // x offset in [-10, 10], y offset in [-10, 5], lifetime in [1.0, 1.6]; e.g. vx 1 gives (1 +
    // 1.5) / 3 = 0.8333.
    for (double v : {(vx + 1.5) / 3.0, (vy + 3.5) / 2.5, (dx + 10) / 20.0, (dy + 10) / 15.0, (lifetime - 1.0) / 0.6})
        random.push(v);
}

TEST(ParticleManager, AParticleMovesFadesGrowsAndGoesOnItsFiftiethUpdate)
{
    ScriptedRandom random;
    scriptParticle(random, 1, -2, 0, 0);
    ParticleManager manager(random);
    // With both offsets scripted to zero, the particle starts exactly at the emission point (60,
    // 30).
    manager.emit(QStringLiteral("✨"), {60, 30}, 1);
    ASSERT_EQ(manager.particles().size(), 1);
    const ParticleItem& p = manager.particles().first();
    EXPECT_NEAR(p.vx, 1, 1e-12);
    EXPECT_NEAR(p.vy, -2, 1e-12);
    EXPECT_EQ(p.opacity, 1);
    EXPECT_EQ(p.scale, 1);

    for (int i = 0; i < 10; ++i)
        manager.update();
    const ParticleItem& moved = manager.particles().first();
    // Each update adds the velocity once, takes 0.02 from opacity and adds 0.01 to scale: ten
    // updates give x = 60 + 10·1 = 70, y = 30 + 10·(-2) = 10, opacity 1 - 0.2 = 0.8 and scale 1 +
    // 0.1 = 1.1.
    EXPECT_NEAR(moved.x, 70, 1e-9);
    EXPECT_NEAR(moved.y, 10, 1e-9);
    EXPECT_NEAR(moved.opacity, 0.8, 1e-9);
    EXPECT_NEAR(moved.scale, 1.1, 1e-9);

    for (int i = 10; i < 49; ++i)
        manager.update();
    ASSERT_EQ(manager.particles().size(), 1);
    // After 49 updates opacity is 1 - 0.98 = 0.02, so the particle is still there; the fiftieth
    // update brings it to zero and removes it, even though its scripted lifetime is 1.3.
    EXPECT_GT(manager.particles().first().opacity, 0);
    EXPECT_NEAR(manager.particles().first().scale, 1.49, 1e-9);
    manager.update();
    EXPECT_TRUE(manager.particles().isEmpty());
}

TEST(ParticleManager, AnUpdateOfNothingAnnouncesNothing)
{
    ScriptedRandom random;
    ParticleManager manager(random);
    int announcements = 0;
    QObject::connect(&manager, &ParticleManager::changed, [&] { ++announcements; });
    QObject::connect(&manager, &ParticleManager::particlesChanged, [&] { ++announcements; });
    // With no particles, update emits neither changed nor particlesChanged.
    manager.update();
    EXPECT_EQ(announcements, 0);
}

TEST(ParticleManager, EmissionDrawsIndependentValuesWithinTheirRanges)
{
    // All-zero draws for the first particle and all-one draws for the second pin both ends of
    // every range; emitting at (50, 50) puts x and y at 50 plus the offset, e.g. 50 - 10 = 40.
    ScriptedRandom random({0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
    ParticleManager manager(random);
    int appended = 0;
    QObject::connect(&manager, &ParticleManager::particlesChanged, [&] { ++appended; });
    manager.emit(QStringLiteral("💤"), {50, 50}, 2);
    ASSERT_EQ(manager.particles().size(), 2);
    // particlesChanged fires once for each particle added, not once per emit call.
    EXPECT_EQ(appended, 2);
    const ParticleItem& low = manager.particles()[0];
    const ParticleItem& high = manager.particles()[1];
    EXPECT_EQ(low.vx, -1.5);
    EXPECT_EQ(low.vy, -3.5);
    EXPECT_EQ(low.x, 40);
    EXPECT_EQ(low.y, 40);
    EXPECT_EQ(low.lifetime, 1.0);
    EXPECT_EQ(high.vx, 1.5);
    EXPECT_EQ(high.vy, -1.0);
    EXPECT_EQ(high.x, 60);
    EXPECT_EQ(high.y, 55);
    EXPECT_EQ(high.lifetime, 1.6);
    EXPECT_NE(low.id, high.id);
}

TEST(ParticleManager, EmittersUseTheirGlyphsAndCounts)
{
    struct EmitterCase
    {
        const char* name;
        std::function<void(ParticleManager&)> emit;
        int count;
        QString glyph; // empty: several glyphs
    };
    const QPointF at(10, 10);
    const EmitterCase cases[] = {
        {"hearts", [&](ParticleManager& m) { m.emitHearts(at); }, 4, QString::fromUtf16(u"\u2764\uFE0F")},
        {"sparkles", [&](ParticleManager& m) { m.emitSparkles(at); }, 5, QString::fromUtf16(u"\u2728")},
        {"sparkles 2", [&](ParticleManager& m) { m.emitSparkles(at, 2); }, 2, QString::fromUtf16(u"\u2728")},
        {"zzz", [&](ParticleManager& m) { m.emitZzz(at); }, 2, QString::fromUtf16(u"\U0001F4A4")},
        {"sweat", [&](ParticleManager& m) { m.emitSweat(at); }, 2, QString::fromUtf16(u"\U0001F4A6")},
        {"food", [&](ParticleManager& m) { m.emitFood(at); }, 3, QString::fromUtf16(u"\u2728")},
        {"confetti", [&](ParticleManager& m) { m.emitConfetti(at); }, 6, {}},
        {"none", [&](ParticleManager& m) { m.emit(QStringLiteral("x"), at, 0); }, 0, {}},
        {"negative", [&](ParticleManager& m) { m.emitWaterSplashes(at, -3); }, 0, {}},
    };
    // Each case gets a fresh manager so counts never carry over; food uses the sparkle glyph, and
    // a count of zero or below adds nothing.
    for (const EmitterCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        ScriptedRandom random;
    ParticleManager manager(random);
        ec.emit(manager);
        ASSERT_EQ(manager.particles().size(), ec.count);
        for (const ParticleItem& p : manager.particles()) {
            // Confetti and the zero-count cases leave glyph empty, so only their counts are
            // checked.
            if (!ec.glyph.isEmpty()) {
                EXPECT_EQ(p.text, ec.glyph);
            }
        }
    }
}

// A flood of emissions (a launch with thousands of cheers) stops adding at the cap, so it costs no more than
// a screenful; faded particles make room again.
TEST(ParticleManager, ABurstBeyondTheCapAddsNothing)
{
    ScriptedRandom random;
    ParticleManager manager(random);
    int announcements = 0;
    QObject::connect(&manager, &ParticleManager::particlesChanged, [&] { ++announcements; });
    // The 6000 requested particles stop at the cap, and announcements equal the cap, so rejected
    // particles fire no signal.
    manager.emitConfetti({0, 0}, 1000);
    for (int i = 0; i < 1000; ++i)
        manager.emitSparkles({0, 0}, 5);
    EXPECT_EQ(manager.particles().size(), ParticleManager::maxParticles);
    EXPECT_EQ(announcements, ParticleManager::maxParticles);

    // All particles were emitted before any update, so fifty updates remove every one of them, and
    // the freed room takes the four hearts.
    for (int i = 0; i < 50; ++i)
        manager.update();
    ASSERT_TRUE(manager.particles().isEmpty());
    manager.emitHearts({0, 0});
    EXPECT_EQ(manager.particles().size(), 4);
}

TEST(ParticleManager, SeveralGlyphEmittersPickEachParticlesGlyph)
{
    // Per particle: the glyph pick, then its five draws. Picks may repeat.
    ScriptedRandom random({0.99, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0});
    ParticleManager manager(random);
    // A pick of 0.99 selects ♩ and a pick of 0.0 selects ♪, so the second and third particles
    // share a glyph.
    manager.emitMusicNotes({0, 0}, 3);
    ASSERT_EQ(manager.particles().size(), 3);
    EXPECT_EQ(manager.particles()[0].text, QStringLiteral("♩"));
    EXPECT_EQ(manager.particles()[1].text, QStringLiteral("♪"));
    EXPECT_EQ(manager.particles()[2].text, QStringLiteral("♪"));
}

TEST(ParticleManager, ConfettiAndSplashesDrawFromTheirOwnLists)
{
    const std::set<QString> confetti{QStringLiteral("🎉"), QStringLiteral("✨"), QStringLiteral("⭐"),
                                     QStringLiteral("🎊"), QStringLiteral("🌟"), QStringLiteral("💫")};
    const std::set<QString> splashes{QStringLiteral("💧"), QStringLiteral("🫧"), QStringLiteral("✨"),
                                     QStringLiteral("🧊")};
    // SeededRandom gives a repeatable sequence. With seed 7, 60 confetti and 40 splashes are
    // enough to see every glyph of each list and none from outside it.
    SeededRandom random(7);
    ParticleManager manager(random);
    manager.emitConfetti({0, 0}, 60);
    manager.emitWaterSplashes({0, 0}, 40);
    std::set<QString> seenConfetti;
    std::set<QString> seenSplashes;
    // Particles are appended in emission order, so the first 60 are the confetti.
    for (qsizetype i = 0; i < manager.particles().size(); ++i)
        (i < 60 ? seenConfetti : seenSplashes).insert(manager.particles()[i].text);
    EXPECT_EQ(seenConfetti, confetti);
    EXPECT_EQ(seenSplashes, splashes);
}

TEST(ParticleManager, ParticlesEmittedTogetherGoTogetherAndTheRestKeepTheirOrder)
{
    ScriptedRandom random;
    // The two 'a' particles have lifetimes 1.0 and 1.6 yet both vanish on their fiftieth update.
    // At that point 'b' and 'c' have had only forty updates, so they stay, in emission order.
    scriptParticle(random, 0, -1, 0, 0, 1.0);
    scriptParticle(random, 0, -1, 0, 0, 1.6);
    ParticleManager manager(random);
    manager.emit(QStringLiteral("a"), {0, 0}, 2);
    for (int i = 0; i < 10; ++i)
        manager.update();
    manager.emit(QStringLiteral("b"), {0, 0}, 1);
    manager.emit(QStringLiteral("c"), {0, 0}, 1);
    for (int i = 0; i < 39; ++i)
        manager.update();
    ASSERT_EQ(manager.particles().size(), 4);
    manager.update();
    ASSERT_EQ(manager.particles().size(), 2);
    EXPECT_EQ(manager.particles()[0].text, QStringLiteral("b"));
    EXPECT_EQ(manager.particles()[1].text, QStringLiteral("c"));
}

TEST(ParticleManager, AdvancingByElapsedTimeFollowsTheStepsPath)
{
    // Whatever the frame rate that drives them, particles cover the same path in the same time: 0.3 s is ten
    // steps, in one piece or in uneven ones.
    const std::vector<std::vector<double>> slicings = {{0.3}, {0.045, 0.1, 0.155}, {0.099, 0.099, 0.102}};
    // 0.3 s equals ten update steps, so one step stands for 0.03 s; each uneven slicing also sums
    // to 0.3 s.
    for (const std::vector<double>& slices : slicings) {
        SCOPED_TRACE(slices.size());
        ScriptedRandom random;
        scriptParticle(random, 1, -2, 0, 0);
        ParticleManager manager(random);
        manager.emit(QStringLiteral("💤"), {60, 30}, 1);
        for (double seconds : slices)
            manager.advance(seconds);
        ASSERT_EQ(manager.particles().size(), 1);
        const ParticleItem& p = manager.particles().first();
        EXPECT_NEAR(p.x, 70, 1e-9);
        EXPECT_NEAR(p.y, 10, 1e-9);
        EXPECT_NEAR(p.opacity, 0.8, 1e-9);
        EXPECT_NEAR(p.scale, 1.1, 1e-9);
    }

    // Faded out after 1.5 s, also when the last slice overshoots; no time, or time running back, moves nothing.
    ScriptedRandom random;
    scriptParticle(random, 1, -2, 0, 0);
    ParticleManager manager(random);
    manager.emit(QStringLiteral("💤"), {60, 30}, 1);
    // Zero and negative elapsed time leave opacity at its starting value of 1.
    manager.advance(0);
    manager.advance(-1);
    EXPECT_EQ(manager.particles().first().opacity, 1);
    // 1.4 s is about 46.7 steps, under the fifty that end a particle; adding 0.132 makes 1.532 s,
    // past 1.5 s, which removes it.
    manager.advance(1.4);
    ASSERT_EQ(manager.particles().size(), 1);
    manager.advance(0.132);
    EXPECT_TRUE(manager.particles().isEmpty());
}

} // namespace
