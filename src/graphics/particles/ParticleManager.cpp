/*
 * Particles enter through emit, which appends them one at a time and announces each one. They move
 * through step, which works on a copy and publishes the whole list at once. Time comes from
 * outside: update runs one 0.03 s step, and advance turns elapsed seconds into a fraction of
 * steps. Every random velocity, offset and glyph is drawn from the injected RandomSource. That
 * source is held by reference, so it must outlive the manager.
 */
#include "ParticleManager.h"

#include "core/util/Observable.h"
#include "core/util/RandomSource.h"

namespace {

// The length of one update() step. Advance divides elapsed time by it, so 0.06 s gives two steps:
// the particle moves twice its velocity and fades by 0.04.
constexpr double kStepSeconds = 0.03;

} // namespace

ParticleManager::ParticleManager(RandomSource& random, QObject* parent) : QObject(parent), m_random(random) {}

ParticleManager::~ParticleManager() = default;

void ParticleManager::setParticles(QList<ParticleItem> value)
{
    publish(this, m_particles, std::move(value), &ParticleManager::particlesChanged);
}

void ParticleManager::emit(const QString& text, QPointF at, qint64 count)
{
    RandomSource& random = m_random;
    // The cap is checked before each particle, not once per call. With 98 live particles and a
    // count of 5, only 2 are appended.
    for (qint64 i = 0; i < count && m_particles.size() < maxParticles; ++i) {
        const double vx = random.uniform(-1.5, 1.5);
        const double vy = random.uniform(-3.5, -1.0);
        const double dx = random.uniform(-10, 10);
        const double dy = random.uniform(-10, 5);
        const double lifetime = random.uniform(1.0, 1.6);
        // Appended in place: each addition is announced as a change of its own, as a whole assignment would be.
        m_particles.append(ParticleItem(at.x() + dx, at.y() + dy, 1, 1, text, vx, vy, lifetime));
        Q_EMIT particlesChanged(m_particles);
        Q_EMIT changed();
    }
}

void ParticleManager::emitEach(std::initializer_list<const char16_t*> glyphs, QPointF at, qint64 count)
{
    for (qint64 i = 0; i < count && m_particles.size() < maxParticles; ++i) {
        // Each particle draws its own glyph, so a burst of four music notes can mix different
        // symbols.
        const int pick = m_random.uniformInt(0, int(glyphs.size()) - 1);
        emit(QString::fromUtf16(glyphs.begin()[pick]), at, 1);
    }
}

void ParticleManager::emitHearts(QPointF at)
{
    emit(QStringLiteral("❤️"), at, 4);
}

void ParticleManager::emitSparkles(QPointF at, qint64 count)
{
    emit(QStringLiteral("✨"), at, count);
}

void ParticleManager::emitZzz(QPointF at)
{
    emit(QStringLiteral("💤"), at, 2);
}

void ParticleManager::emitSweat(QPointF at)
{
    emit(QStringLiteral("💦"), at, 2);
}

void ParticleManager::emitFood(QPointF at)
{
    // Food shows the same sparkle glyph as emitSparkles, three of them.
    emit(QStringLiteral("✨"), at, 3);
}

void ParticleManager::emitMusicNotes(QPointF at, qint64 count)
{
    emitEach({u"♪", u"♫", u"♬", u"♩"}, at, count);
}

void ParticleManager::emitConfetti(QPointF at, qint64 count)
{
    emitEach({u"🎉", u"✨", u"⭐", u"🎊", u"🌟", u"💫"}, at, count);
}

void ParticleManager::emitWaterSplashes(QPointF at, qint64 count)
{
    emitEach({u"💧", u"🫧", u"✨", u"🧊"}, at, count);
}

void ParticleManager::update()
{
    step(1);
}

void ParticleManager::advance(double seconds)
{
    // Zero or negative elapsed time moves nothing and announces nothing.
    if (seconds > 0)
        step(seconds / kStepSeconds);
}

void ParticleManager::step(double steps)
{
    if (m_particles.isEmpty())
        return;
    // A copy is edited so the result is published once, as a single assignment.
    QList<ParticleItem> next = m_particles;
    // Backwards, so a removal never shifts a particle not yet visited.
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        ParticleItem& p = next[i];
        p.x += p.vx * steps;
        p.y += p.vy * steps;
        p.opacity -= 0.02 * steps;
        p.scale += 0.01 * steps;
        // Opacity starts at 1 and falls 0.02 per step. A particle therefore lasts 50 steps, 1.5 s,
        // at any drawing rate.
        if (p.opacity <= 0)
            next.removeAt(i);
    }
    // This is published even when nothing was removed, so every step with live particles announces
    // a change.
    setParticles(std::move(next));
}
