#pragma once

#include "ui/bubble/BubbleModeView.h"

class BubbleText;
class PaintedButton;
class PaintedWidget;
class ProgressRing;

// The stretch routine in the bubble: a ring counting the step down, the step's title and "STEP n/N", its
// instruction (two lines at most), and skip and cancel. It reports presses; the bubble calls the coach.
class StretchStripView : public BubbleModeView
{
    Q_OBJECT
public:
    explicit StretchStripView(QWidget* parent = nullptr);

    void display(int secondsRemaining, int stepSeconds, int stepIndex, int stepCount, const QString& title,
              const QString& instruction);
    void setScheme(ColorScheme scheme) override;

    ProgressRing* ring() const { return m_ring; }

Q_SIGNALS:
    void skipRequested();
    void cancelRequested();

private:
    ProgressRing* m_ring;
    PaintedWidget* m_badge;
    BubbleText* m_title;
    BubbleText* m_counter;
    BubbleText* m_instruction;
    PaintedButton* m_skip;
    PaintedButton* m_cancel;
};
