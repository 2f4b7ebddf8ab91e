/*
 * Models a damped spring as a closed-form progress from 0 to 1 and drives QVariantAnimation with
 * it. The duration is the spring's settling time, and interpolated maps Qt's progress back to
 * seconds and bends it through springProgress. m_value keeps the last target, so value() still
 * means something while stopped.
 */
#include "SpringAnimation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

double springProgress(double response, double dampingFraction, double t)
{
    if (t <= 0)
        return 0;
    if (response <= 0)
        return 1;
    const double omega = 2 * kPi / response;
    // Damping above 1 is treated as critical.
    const double zeta = std::clamp(dampingFraction, 0.0, 1.0);
    const double decay = std::exp(-zeta * omega * t);
    if (zeta >= 1)
        return 1 - decay * (1 + omega * t);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1 - decay * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

double springSettlingTime(double response, double dampingFraction)
{
    if (response <= 0)
        return 0;
    const double omega = 2 * kPi / response;
    // The floor of 0.05 keeps an undamped spring from getting an unbounded settling time.
    const double zeta = std::clamp(dampingFraction, 0.05, 1.0);
    // The envelope falls below 0.1 % (critical damping carries an extra linear factor; 1.5 covers it).
    if (zeta >= 1)
        return std::log(1000.0) / omega * 1.5;
    const double amplitude = 1.0 / std::sqrt(1 - zeta * zeta);
    // For response 1 and damping 0.5: omega is about 6.283 and the amplitude about 1.155, and
    // ln(1155) ≈ 7.05 divided by 3.14 gives about 2.24 s.
    return std::log(1000.0 * amplitude) / (zeta * omega);
}

SpringAnimation::SpringAnimation(double response, double dampingFraction, QObject* parent)
    : QVariantAnimation(parent), m_response(response), m_dampingFraction(dampingFraction)
{
    // The duration is at least 1 ms, even for a response of zero.
    setDuration(std::max(1, int(std::lround(springSettlingTime(response, dampingFraction) * 1000))));
}

void SpringAnimation::animateTo(const QVariant& target)
{
    const QVariant from = value();
    stop();
    m_value = target;
    // With no value yet, the first target is taken at once.
    if (!from.isValid()) {
        jumpTo(target);
        return;
    }
    setStartValue(from);
    setEndValue(target);
    start();
}

void SpringAnimation::jumpTo(const QVariant& value)
{
    stop();
    m_value = value;
    setStartValue(value);
    setEndValue(value);
    // Moving to the end makes the target the current value without running the animation.
    setCurrentTime(duration());
}

QVariant SpringAnimation::value() const
{
    return state() == QAbstractAnimation::Running ? currentValue() : m_value;
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    // Qt's progress is treated as linear in time, so progress times the duration gives back the
    // elapsed seconds.
    const double t = progress * duration() / 1000.0;
    // The end lands exactly on the target, because the spring formula only comes within 0.1 % of
    // it.
    const double p = progress >= 1 ? 1.0 : springProgress(m_response, m_dampingFraction, t);
    return QVariantAnimation::interpolated(from, to, p);
}
