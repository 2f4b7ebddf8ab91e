#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <memory>

class RandomSource;
class Timer;
class Timers;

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

// Owns the live particles and moves them on its own 0.03 s timer, which runs while any particle lives.
// Main thread only. Every change of `particles` is published (core/util/Observable.h).
class ParticleManager : public QObject
{
    Q_OBJECT
public:
    ParticleManager(RandomSource& random, Timers& timers, QObject* parent = nullptr);
    ~ParticleManager() override;

    const QList<ParticleItem>& particles() const { return m_particles; }

    // Appends `count` particles of `text` near `at` (a count of 0 or less emits nothing).
    void emit(const QString& text, QPointF at, qint64 count);
    void emitHearts(QPointF at);
    void emitSparkles(QPointF at, qint64 count = 5);
    void emitZzz(QPointF at);
    void emitSweat(QPointF at);
    void emitFood(QPointF at);
    void emitMusicNotes(QPointF at, qint64 count);
    void emitConfetti(QPointF at, qint64 count = 6);
    void emitWaterSplashes(QPointF at, qint64 count);

    // One step: every particle moves by its velocity, fades by 0.02 and grows by 0.01; faded ones go.
    // Does nothing, and announces nothing, while no particle lives.
    void update();

Q_SIGNALS:
    void particlesChanged(const QList<ParticleItem>& value);
    void changed();

private:
    // One particle per count, each glyph drawn at random from `glyphs`.
    void emitEach(std::initializer_list<const char16_t*> glyphs, QPointF at, qint64 count);
    void setParticles(QList<ParticleItem> value);

    RandomSource& m_random;
    std::unique_ptr<Timer> m_timer;
    QList<ParticleItem> m_particles;
};
