#pragma once

#include "core/models/AppLanguage.h"
#include "ui/hud/HUDPage.h"
#include "ui/theme/ThemeTokens.h"

class BreathingEngine;
class BreathingOverlay;
class CalendarAgendaCard;
class CalendarManager;
class Clock;
class DailySummaryCard;
class DailySummaryManager;
class HUDViewModel;
class MeetingLinkOpener;
class PaintedWidget;
class PetState;
class PomodoroManager;
class QLabel;
class TactileButton;
enum class PomodoroState;

// What the Focus page reads and drives. All must outlive the page.
struct FocusTabSources
{
    PomodoroManager& pomodoro;
    HUDViewModel& hud;
    BreathingEngine& breathing;
    CalendarManager& calendar;
    DailySummaryManager& summary;
    PetState& pet;
    MeetingLinkOpener& meetingLinks;
    const Clock& clock;
};

// The HUD's Focus page, 308 wide: the focus timer's countdown (in its state's colour, digits in fixed
// cells) and status, start or pause/resume and stop, the count of completed sprints, the breathing entry
// or the breathing card, the calendar agenda and the daily summary. Built once; every part updates in
// place from the objects' announcements. Main thread only.
class FocusTabView : public HUDPage
{
    Q_OBJECT
public:
    static constexpr int contentWidth = 308;

    FocusTabView(const FocusTabSources& sources, const HUDLook& look, QWidget* parent = nullptr);

    void restyle() override;

    // The countdown's colour in each timer state (pausing keeps it).
    static QColor countdownColor(PomodoroState state, ColorScheme scheme);
    // The line under the countdown.
    static QString statusText(PomodoroState state, AppLanguage language);

    // What the countdown shows now, and in which colour.
    QString countdownText() const;
    QColor countdownColorNow() const;

    BreathingOverlay* breathingOverlay() const { return m_overlay; }
    CalendarAgendaCard* agendaCard() const { return m_agenda; }
    DailySummaryCard* dailyCard() const { return m_daily; }

private:
    class Countdown;

    QWidget* buildTimerCard();
    QWidget* buildControls();
    QWidget* buildSprintRow();
    TactileButton* buildBreathingEntry();
    void updateTimer();
    void updateTexts();
    void showBreathingOverlay(bool shown, bool animated);
    void applyColors();

    FocusTabSources m_sources;

    Countdown* m_countdown = nullptr;
    QLabel* m_status = nullptr;
    PaintedWidget* m_controls = nullptr;
    TactileButton* m_start = nullptr;
    TactileButton* m_pause = nullptr;
    TactileButton* m_stop = nullptr;
    QLabel* m_sprintLabel = nullptr;
    QLabel* m_sprintCount = nullptr;
    TactileButton* m_breathingEntry = nullptr;
    BreathingOverlay* m_overlay = nullptr;
    CalendarAgendaCard* m_agenda = nullptr;
    DailySummaryCard* m_daily = nullptr;
};
