/*
 * Counts hover strokes over the pet's head and keeps the HUD flag, announcing each assignment
 * through publish().
 */
#include "PetUIViewModel.h"

#include "core/util/Observable.h"

#include <cmath>

PetUIViewModel::PetUIViewModel(QObject* parent) : QObject(parent) {}

template <typename T, typename Arg>
void PetUIViewModel::assign(T& field, const T& value, void (PetUIViewModel::*signal)(Arg))
{
    publish(this, field, T(value), signal);
}

void PetUIViewModel::setIsShowingHUD(bool value)
{
    assign(m_isShowingHUD, value, &PetUIViewModel::isShowingHUDChanged);
}
void PetUIViewModel::setLastPetTimestamp(const QDateTime& value)
{
    publish(this, m_lastPetTimestamp, value);
}
void PetUIViewModel::setPetStrokeCount(qint64 value)
{
    publish(this, m_petStrokeCount, value);
}
void PetUIViewModel::setLastHoverX(double value)
{
    publish(this, m_lastHoverX, value);
}

bool PetUIViewModel::countHeadSample(double x, const QDateTime& now)
{
    const double dx = x - m_lastHoverX;
    // This is stored before the threshold test, so each sample compares with the one just before
    // it, and slow drift never adds up to a stroke.
    setLastHoverX(x);
    if (std::abs(dx) <= strokeThreshold)
        return false;
    setPetStrokeCount(m_petStrokeCount + 1);
    if (m_petStrokeCount < strokesPerReaction)
        return false;
    // The counter empties even when the cool-down then blocks the reaction, so those strokes are
    // spent. For example, a fourth stroke 1 s after the last reaction answers false.
    setPetStrokeCount(0);
    const double elapsed = double(m_lastPetTimestamp.msecsTo(now)) / 1000.0;
    if (elapsed <= reactionCooldownSeconds)
        return false;
    setLastPetTimestamp(now);
    return true;
}
