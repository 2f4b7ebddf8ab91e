/*
 * Draws a countdown ring and moves its arc smoothly between counts. `setCount` turns a count into
 * a target fraction, starts `m_glide` and restarts `m_glideClock`. Each timer tick, `step`
 * interpolates from `m_from` toward the target by elapsed time. `showFraction` stores the fraction
 * shown and requests a repaint only when the arc's end moved a point or reached the target.
 * `paintContent` draws the track, the arc and the label from `m_shown`.
 */
#include "ProgressRing.h"

#include "ui/bubble/BubbleModes.h"
#include "ui/theme/ThemeTokens.h"

#include <QConicalGradient>
#include <QPainter>
#include <QTimer>

#include <algorithm>

#include <cmath>
#include <numbers>

ProgressRing::ProgressRing(double diameter, double lineWidth, QWidget* parent)
    : BackdropWidget(parent), m_diameter(diameter), m_lineWidth(lineWidth), m_glide(new QTimer(this))
{
    // The widget is a square whose side is the diameter rounded up.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glide->setTimerType(Qt::PreciseTimer);
    connect(m_glide, &QTimer::timeout, this, &ProgressRing::step);
}

namespace {

// A glide lasts 1000 ms, however far the arc moves.
constexpr double kGlideMs = 1000;

} // namespace

QSize ProgressRing::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return {side, side};
}

void ProgressRing::setCount(qint64 remaining, qint64 total)
{
    const double fraction = ringFraction(remaining, total);
    if (!m_hasCount) {
        // The first count shows at once.
        m_hasCount = true;
        m_target = fraction;
        showFraction(fraction);
        return;
    }
    if (fraction == m_target)
        return;
    m_target = fraction;
    // Starts from the fraction on screen, so a count arriving mid-glide continues from there, not
    // from the old target.
    m_from = m_shown;
    // One step for each point the arc's end travels, at most sixty a second.
    const double points = std::abs(m_target - m_from) * std::numbers::pi * (m_diameter - m_lineWidth);
    m_glide->start(int(std::clamp(kGlideMs / std::max(points, 1.0), 16.0, kGlideMs)));
    m_glideClock.start();
}

void ProgressRing::step()
{
    // Linear in time: t = elapsed / 1000, capped at 1. The last tick passes exactly the target, so
    // it always repaints.
    const double t = std::min(1.0, double(m_glideClock.elapsed()) / kGlideMs);
    if (t >= 1.0)
        m_glide->stop();
    showFraction(m_from + (m_target - m_from) * t);
}

void ProgressRing::showFraction(double fraction)
{
    // Repaint only when the arc's end has moved a point along the circle.
    const double circumference = std::numbers::pi * (m_diameter - m_lineWidth);
    m_shown = fraction;
    if (std::abs(fraction - m_drawn) * circumference >= 1.0 || fraction == m_target) {
        // `m_drawn` starts at -1, and the first count equals the target, so the first call always
        // repaints.
        m_drawn = fraction;
        updateStep(rect());
    }
}

void ProgressRing::setLabel(const QString& text)
{
    if (text == m_label)
        return;
    m_label = text;
    updateStep(rect());
}

void ProgressRing::setLabelFont(const QFont& font)
{
    m_labelFont = font;
    update();
}

void ProgressRing::setLabelColor(const QColor& color)
{
    m_labelColor = color;
    update();
}

void ProgressRing::setArcColor(const QColor& color, bool gradient)
{
    m_arcColor = color;
    m_gradient = gradient;
    update();
}

void ProgressRing::paintContent(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the circle, so the circle is inset by half the line width to keep
    // it inside the widget.
    const double inset = m_lineWidth / 2;
    const QRectF circle = QRectF(0, 0, m_diameter, m_diameter).adjusted(inset, inset, -inset, -inset);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ThemeTokens::withOpacity(Qt::white, 0.12), m_lineWidth));
    p.drawEllipse(circle);

    const double fraction = std::clamp(m_shown, 0.0, 1.0);
    if (fraction > 0) {
        QBrush brush(m_arcColor);
        if (m_gradient) {
            // From 12 o'clock clockwise with the arc; Qt's conical gradient turns the other way.
            QConicalGradient g(circle.center(), 90);
            g.setColorAt(0, ThemeTokens::withOpacity(m_arcColor, 0.6));
            g.setColorAt(1, m_arcColor);
            brush = QBrush(g);
        }
        p.setPen(QPen(brush, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree: the start, 1440, is 12 o'clock, and a negative
        // span turns clockwise. Example: a fraction of 0.25 spans -1440, ending at 3 o'clock.
        p.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    }
    p.setFont(m_labelFont);
    p.setPen(m_labelColor);
    // The label is centred on the whole widget, over the arc.
    p.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
}
