#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

// Emoji particles over the pet. Stand-in: the emitters accept their calls and draw nothing yet.
// Points are in the particle overlay's coordinates (top-left origin, y down).
class ParticleManager : public QObject
{
    Q_OBJECT
public:
    static ParticleManager& shared();

    void emit(const QString& text, QPointF at, qint64 count);
    void emitHearts(QPointF at);
    void emitSparkles(QPointF at, qint64 count = 5);
    void emitZzz(QPointF at);
    void emitSweat(QPointF at);
    void emitFood(QPointF at);
    void emitMusicNotes(QPointF at, qint64 count);
    void emitConfetti(QPointF at, qint64 count = 6);
    void emitWaterSplashes(QPointF at, qint64 count);
};
