#pragma once

#include "ui/widgets/BackdropWidget.h"

#include <QColor>
#include <QFont>
#include <QElapsedTimer>

class QTimer;

// A countdown ring: a faint full track, the arc of the remaining fraction from 12 o'clock clockwise, and a
// number in the middle. A new count glides there linearly over one second, redrawn only when the arc's end
// has moved a point, over a picture of the card beneath (nothing behind it repaints). Main thread only.
class ProgressRing : public BackdropWidget
{
    Q_OBJECT
public:
    // `diameter` and `lineWidth` in points.
    ProgressRing(double diameter, double lineWidth, QWidget* parent = nullptr);

    // Sets the count; the arc moves to remaining / max(1, total).
    void setCount(qint64 remaining, qint64 total);
    // The fraction the arc is heading for, and the one drawn now.
    double targetFraction() const { return m_target; }
    double shownFraction() const { return m_shown; }

    void setLabel(const QString& text);
    QString label() const { return m_label; }
    void setLabelFont(const QFont& font);
    void setLabelColor(const QColor& color);
    // A solid arc, or a turn of gradient from the colour to the colour at 0.6 when `gradient` is set.
    void setArcColor(const QColor& color, bool gradient = false);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    void showFraction(double fraction);
    void step();

    double m_diameter;
    double m_lineWidth;
    double m_target = 0;
    double m_shown = 0;
    // The fraction of the last repaint.
    double m_drawn = -1;
    bool m_hasCount = false;
    QString m_label;
    QFont m_labelFont;
    QColor m_labelColor;
    QColor m_arcColor;
    bool m_gradient = false;
    // The glide: from m_from to m_target over one second, stepped only as often as the arc moves a point.
    QTimer* m_glide;
    QElapsedTimer m_glideClock;
    double m_from = 0;
};
