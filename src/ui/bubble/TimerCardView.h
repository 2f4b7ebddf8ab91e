#pragma once

#include "ui/bubble/BubbleModeView.h"

#include <QColor>

class BubbleText;
class PaintedButton;
class ProgressRing;

// A prompt's inline countdown: its label, a ring with the seconds left, "Breathe & Relax..." or "Done!", and
// Complete. It reports the press; the bubble asks the dialogue engine for the early praise.
class TimerCardView : public BubbleModeView
{
    Q_OBJECT
public:
    explicit TimerCardView(QWidget* parent = nullptr);

    // `label` absent reads "Timer".
    void display(qint64 secondsRemaining, qint64 totalSeconds, const std::optional<QString>& label, const QColor& accent);
    void setScheme(ColorScheme scheme) override;

    ProgressRing* ring() const { return m_ring; }

Q_SIGNALS:
    void completeRequested();

private:
    void applyAccent();

    BubbleText* m_label;
    ProgressRing* m_ring;
    BubbleText* m_status;
    PaintedButton* m_complete;
    QColor m_accent;
};
