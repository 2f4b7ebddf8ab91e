#pragma once

#include "ui/theme/ThemeTokens.h"

#include <QWidget>

#include <functional>

class BreathingEngine;
struct HUDLook;
class PaintedButton;
class PaintedWidget;
class QLabel;
class SpringAnimation;
class TactileButton;

// The box-breathing card: header with close, the breathing circle (glow scaled by the coach, track,
// progress arc, seconds left and the phase), one dot per cycle, and Begin, or Pause and Finish while a
// session runs. It keeps no exercise state: it draws what the coach publishes and drives it. While a
// session runs, only the circle repaints on the coach's 20 Hz tick. Colours and texts follow the page's look
// on `refresh()`. All references must outlive the card. Main thread only.
class BreathingOverlay : public QWidget
{
    Q_OBJECT
public:
    BreathingOverlay(BreathingEngine& engine, const HUDLook& look, QWidget* parent = nullptr);

    // Brings texts and colours in line with the look and repaints the whole card.
    void refresh();

    // Called after the close button stopped the coach and after Finish completed the session.
    std::function<void()> onClose;

    // The countdown for `secondsInPhase` seconds into a 4-second phase: whole seconds left, rounded up.
    static QString countdownText(double secondsInPhase);

    // What the circle shows now.
    QString countdown() const;
    QString phaseTitle() const;
    // The circle, the one part that repaints on every coach tick.
    QWidget* circle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Circle;

    QWidget* buildHeader();
    QWidget* buildControls();
    TactileButton* controlButton(const char* objectName, const QString& symbol, double fontSize,
                                 ThemeTokens::Weight weight, int padding, bool filled);
    void updateControls(bool isActive);
    void paintDots(QPainter& painter, const QRectF& rect) const;

    BreathingEngine& m_engine;
    const HUDLook& m_look;

    QLabel* m_title = nullptr;
    PaintedButton* m_close = nullptr;
    Circle* m_circle = nullptr;
    PaintedWidget* m_dots = nullptr;
    SpringAnimation* m_cycle = nullptr;
    TactileButton* m_begin = nullptr;
    TactileButton* m_pause = nullptr;
    TactileButton* m_finish = nullptr;
};
