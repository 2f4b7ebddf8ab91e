/*
 * Follows one press from global positions and event times: press() starts it, move() reports
 * translations once it becomes a drag, and release() or buttonFoundUp() end it. Each position
 * enters a 16-slot ring, from which release() reads the pointer's speed to project its rest point.
 */
#include "PetDragGesture.h"

#include <algorithm>
#include <cmath>

void PetDragGesture::press(QPointF global, qint64 timeMs)
{
    m_pressPoint = global;
    m_isDragging = false;
    m_buttonUp = false;
    m_sampleCount = 0;
    m_next = 0;
    record(global, timeMs);
}

std::optional<QPointF> PetDragGesture::move(QPointF global, qint64 timeMs)
{
    // Nothing is pressed, or the button was found up before any drag; moves then never start one.
    if (!m_pressPoint || (m_buttonUp && !m_isDragging))
        return std::nullopt;
    record(global, timeMs);
    const QPointF t = global - *m_pressPoint;
    // Once dragging, the threshold no longer applies, so coming back near the press point keeps
    // the drag going.
    if (!m_isDragging && std::hypot(t.x(), t.y()) < minimumDistance)
        return std::nullopt;
    m_isDragging = true;
    return t;
}

PetDragGesture::Release PetDragGesture::release(QPointF global, qint64 timeMs)
{
    Release result;
    if (!m_pressPoint)
        return result;
    record(global, timeMs);
    result.wasDrag = m_isDragging;
    result.translation = global - *m_pressPoint;
    // For example, 40 points right over the last 80 ms is 500 points per second, which adds 250
    // points to the translation.
    result.predictedEndTranslation = result.translation + releaseVelocity() * projectionSeconds;
    m_pressPoint.reset();
    m_isDragging = false;
    return result;
}

std::optional<PetDragGesture::Release> PetDragGesture::buttonFoundUp(std::optional<QPointF> global)
{
    if (!m_pressPoint)
        return std::nullopt;
    if (!m_isDragging) {
        m_buttonUp = true;
        return std::nullopt;
    }
    Release result;
    result.wasDrag = true;
    result.translation = global.value_or(lastPoint()) - *m_pressPoint;
    // Nothing to toss by: the predicted end equals the translation.
    result.predictedEndTranslation = result.translation;
    m_pressPoint.reset();
    m_isDragging = false;
    return result;
}

QPointF PetDragGesture::lastPoint() const
{
    return m_samples[(m_next + m_samples.size() - 1) % m_samples.size()].point;
}

void PetDragGesture::record(QPointF global, qint64 timeMs)
{
    m_samples[m_next] = {global, timeMs};
    m_next = (m_next + 1) % m_samples.size();
    // The count stops at 16, from which point each record overwrites the oldest slot.
    m_sampleCount = std::min(m_sampleCount + 1, m_samples.size());
}

QPointF PetDragGesture::releaseVelocity() const
{
    if (m_sampleCount < 2)
        return {};
    const size_t lastIndex = (m_next + m_samples.size() - 1) % m_samples.size();
    const Sample& last = m_samples[lastIndex];
    // The oldest sample still inside the window before the release.
    const Sample* oldest = &last;
    for (size_t i = 1; i < m_sampleCount; ++i) {
        const Sample& s = m_samples[(lastIndex + m_samples.size() - i) % m_samples.size()];
        // Samples are walked newest first; the first one older than the window stops the walk.
        if (last.timeMs - s.timeMs > velocityWindowMs)
            break;
        oldest = &s;
    }
    const qint64 dt = last.timeMs - oldest->timeMs;
    if (dt <= 0)
        return {};
    return (last.point - oldest->point) * (1000.0 / double(dt));
}

QPointF tossVelocity(QPointF t, QPointF p)
{
    // x keeps its sign and y flips to up. For example, t=(10,0) and p=(210,-100) give (200,100),
    // scaled to (10,5) and clamped to (8,5).
    const QPointF v(p.x() - t.x(), -(p.y() - t.y()));
    return {std::clamp(v.x() * 0.05, -8.0, 8.0), std::clamp(v.y() * 0.05, -10.0, 10.0)};
}
