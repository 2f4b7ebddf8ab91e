#include "ParticleManager.h"

ParticleManager& ParticleManager::shared()
{
    static auto* instance = new ParticleManager;
    return *instance;
}

void ParticleManager::emit(const QString&, QPointF, qint64) {}
void ParticleManager::emitHearts(QPointF) {}
void ParticleManager::emitSparkles(QPointF, qint64) {}
void ParticleManager::emitZzz(QPointF) {}
void ParticleManager::emitSweat(QPointF) {}
void ParticleManager::emitFood(QPointF) {}
void ParticleManager::emitMusicNotes(QPointF, qint64) {}
void ParticleManager::emitConfetti(QPointF, qint64) {}
void ParticleManager::emitWaterSplashes(QPointF, qint64) {}
