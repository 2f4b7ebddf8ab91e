/*
 * Forwards each emitter call unchanged to the referenced particle manager, so the engine's
 * emissions and its particle clock reach the particles the pet view draws.
 */
#include "ParticleEmitting.h"

#include "graphics/particles/ParticleManager.h"

void ParticleManagerEmitter::emitSparkles(QPointF at, qint64 count)
{
    m_manager.emitSparkles(at, count);
}

void ParticleManagerEmitter::emitZzz(QPointF at)
{
    m_manager.emitZzz(at);
}

void ParticleManagerEmitter::emitMusicNotes(QPointF at, qint64 count)
{
    m_manager.emitMusicNotes(at, count);
}

void ParticleManagerEmitter::advance(double seconds)
{
    m_manager.advance(seconds);
}
