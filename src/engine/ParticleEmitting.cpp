#include "ParticleEmitting.h"

#include "graphics/particles/ParticleManager.h"

namespace {

class SharedParticles final : public ParticleEmitting
{
public:
    void emitSparkles(QPointF at, qint64 count) override { ParticleManager::shared().emitSparkles(at, count); }
    void emitZzz(QPointF at) override { ParticleManager::shared().emitZzz(at); }
    void emitMusicNotes(QPointF at, qint64 count) override { ParticleManager::shared().emitMusicNotes(at, count); }
};

} // namespace

ParticleEmitting& ParticleEmitting::shared()
{
    static auto* instance = new SharedParticles;
    return *instance;
}
