#pragma once

#include <QVariantAnimation>

// How far a critically or under-damped spring has come from its start (0) towards its target (1) after
// `t` seconds. `response` is the period of the undamped spring in seconds; `dampingFraction` 1 is critical
// damping, less overshoots. Starts at rest.
double springProgress(double response, double dampingFraction, double t);
// The time after which the spring stays within 0.1 % of its target.
double springSettlingTime(double response, double dampingFraction);

// A value that follows a damped spring to each new target. Parent it to the widget it animates, so it
// dies with it; it runs only while it moves (Qt's animation clock), never on a timer of its own. Values
// interpolate as QVariantAnimation does (numbers, points, colours).
class SpringAnimation : public QVariantAnimation
{
    Q_OBJECT
public:
    SpringAnimation(double response, double dampingFraction, QObject* parent);

    // Starts moving from where the value is now (the start value when idle) to `target`.
    void animateTo(const QVariant& target);
    // Jumps to `value` at once, stopping any motion.
    void jumpTo(const QVariant& value);
    // The value now: the running animation's, else the last target.
    QVariant value() const;

    double response() const { return m_response; }
    double dampingFraction() const { return m_dampingFraction; }

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    double m_response;
    double m_dampingFraction;
    QVariant m_value;
};
