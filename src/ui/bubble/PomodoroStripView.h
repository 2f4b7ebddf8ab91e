#pragma once

#include "engine/PomodoroManager.h"
#include "ui/bubble/BubbleModeView.h"

class BubbleText;
class PaintedButton;
class PaintedWidget;

// The focus timer in the bubble: a tomato or a cup, the time left with FOCUS, BREAK or PAUSED, a progress
// bar, and pause or resume, stop and open-the-HUD. A tap anywhere else on the strip also asks for the HUD.
class PomodoroStripView : public BubbleModeView
{
    Q_OBJECT
public:
    explicit PomodoroStripView(QWidget* parent = nullptr);

    void display(PomodoroState state, bool isPaused, qint64 secondsRemaining, qint64 focusSeconds,
                 qint64 breakSeconds, const QString& formattedTime);
    void setScheme(ColorScheme scheme) override;

    double progress() const { return m_progress; }
    // The colour of the capsule and the bar: amber while paused, else the period's tone.
    QColor stateColor() const;
    QColor tone() const;
    bool isPaused() const { return m_isPaused; }

Q_SIGNALS:
    void togglePauseRequested();
    void stopRequested();
    void openHUDRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyLook();

    PaintedWidget* m_indicator;
    BubbleText* m_time;
    PaintedWidget* m_capsule;
    BubbleText* m_stateLabel;
    PaintedWidget* m_bar;
    PaintedButton* m_pause;
    PaintedButton* m_stop;
    PaintedButton* m_openHUD;
    PomodoroState m_state = PomodoroState::focusing;
    bool m_isPaused = false;
    double m_progress = 0;
    ColorScheme m_scheme = ColorScheme::light;
    bool m_pressed = false;
};
