#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

class RandomSource;

// One emoji particle. Positions are in the particle overlay's coordinates (top-left origin, y down), so a
// negative vy makes it rise.
struct ParticleItem
{
    ParticleItem(double x, double y, double opacity, double scale, QString text, double vx, double vy, double lifetime)
        : x(x), y(y), opacity(opacity), scale(scale), text(std::move(text)), vx(vx), vy(vy), lifetime(lifetime)
    {}

    QUuid id = QUuid::createUuid();
    double x;
    double y;
    double opacity = 1;
    double scale = 1;
    QString text;
    double vx;
    double vy;
    // Recorded at emission; nothing reads it (every particle fades out in 50 updates).
    double lifetime = 1;
};

// Owns the live particles. It has no clock of its own: whoever draws them moves them on by the time that
// passed (advance), so particles cost no wake-up beyond the frames that show them. Main thread only.
// Every change of `particles` is published (core/util/Observable.h).
class ParticleManager : public QObject
{
    Q_OBJECT
public:
    // Live particles at most: the pet's view is full of glyphs long before this, so a burst beyond it adds
    // nothing (and costs nothing), however many emissions come at once.
    static constexpr qsizetype maxParticles = 100;

    explicit ParticleManager(RandomSource& random, QObject* parent = nullptr);
    ~ParticleManager() override;

    const QList<ParticleItem>& particles() const { return m_particles; }

    // Appends `count` particles of `text` near `at` (a count of 0 or less emits nothing), as many as fit
    // under maxParticles; the rest are not drawn at all.
    void emit(const QString& text, QPointF at, qint64 count);
    void emitHearts(QPointF at);
    void emitSparkles(QPointF at, qint64 count = 5);
    void emitZzz(QPointF at);
    void emitSweat(QPointF at);
    void emitFood(QPointF at);
    void emitMusicNotes(QPointF at, qint64 count);
    void emitConfetti(QPointF at, qint64 count = 6);
    void emitWaterSplashes(QPointF at, qint64 count);

    // One step of 0.03 s: every particle moves by its velocity, fades by 0.02 and grows by 0.01; faded
    // ones go. Does nothing, and announces nothing, while no particle lives.
    void update();
    // `seconds` of steps, a fraction of a step moving a particle by that fraction of one, so a particle
    // drawn at any rate follows the same path in the same time.
    void advance(double seconds);

Q_SIGNALS:
    void particlesChanged(const QList<ParticleItem>& value);
    void changed();

private:
    // One particle per count, each glyph drawn at random from `glyphs`.
    void emitEach(std::initializer_list<const char16_t*> glyphs, QPointF at, qint64 count);
    void setParticles(QList<ParticleItem> value);
    void step(double steps);

    RandomSource& m_random;
    QList<ParticleItem> m_particles;
};
