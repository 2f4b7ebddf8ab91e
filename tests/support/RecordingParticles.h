#pragma once

#include "engine/ParticleEmitting.h"

#include <QString>

#include <string>
#include <vector>

// Records every emission in order: "sparkles 5 @60,30", "zzz @60,30", "notes 1 @60,25", and each time the
// particles were moved on, in seconds.
class RecordingParticles final : public ParticleEmitting
{
public:
    std::vector<std::string> emitted;
    std::vector<double> advanced;

    void emitSparkles(QPointF at, qint64 count) override { record(QStringLiteral("sparkles %1").arg(count), at); }
    void emitZzz(QPointF at) override { record(QStringLiteral("zzz"), at); }
    void emitMusicNotes(QPointF at, qint64 count) override { record(QStringLiteral("notes %1").arg(count), at); }
    void advance(double seconds) override { advanced.push_back(seconds); }

private:
    void record(const QString& what, QPointF at)
    {
        emitted.push_back(QStringLiteral("%1 @%2,%3").arg(what).arg(at.x()).arg(at.y()).toStdString());
    }
};
