#pragma once

#include <QPointF>

// The particle emitters an engine uses, so tests can record what it emitted, and the clock of the live
// particles. Points are in the pet view's particle layer (top-left origin, y down). Main thread only.
class ParticleEmitting
{
public:
    virtual ~ParticleEmitting() = default;

    virtual void emitSparkles(QPointF at, qint64 count) = 0;
    virtual void emitZzz(QPointF at) = 0;
    virtual void emitMusicNotes(QPointF at, qint64 count) = 0;
    // Moves every live particle on by `seconds`.
    virtual void advance(double seconds) = 0;
};

class ParticleManager;

// Emits through the particle manager that the pet view draws.
class ParticleManagerEmitter final : public ParticleEmitting
{
public:
    explicit ParticleManagerEmitter(ParticleManager& manager) : m_manager(manager) {}

    void emitSparkles(QPointF at, qint64 count) override;
    void emitZzz(QPointF at) override;
    void emitMusicNotes(QPointF at, qint64 count) override;
    void advance(double seconds) override;

private:
    ParticleManager& m_manager;
};
