#pragma once

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <array>
#include <optional>

class CalendarManager;
class Clock;
class ElidedLabel;
class MeetingLinkOpener;
class PaintedButton;
class PaintedWidget;
class PetState;
class QLabel;
class SymbolView;
class TactileButton;
struct HUDLook;

// The Focus page's agenda: the header with the connected badge (refetch) or the connect capsule, then the
// access prompt in the pet's name, the empty-day row, or the first three upcoming events with colour bar,
// title, time range, NOW / "in N m" badge and Join. Built once; updated in place when the calendar or the
// pet changes, when shown, and for a new look on `refresh()`, which is also when the badges are worked out
// again (it has no timer of its own). Join hands the event's link to `meetingLinks`, which opens only meeting links.
// All references must outlive the card. Main thread only.
class CalendarAgendaCard : public QWidget
{
    Q_OBJECT
public:
    CalendarAgendaCard(CalendarManager& calendar, PetState& pet, MeetingLinkOpener& meetingLinks, const Clock& clock,
                       const HUDLook& look, QWidget* parent = nullptr);

    // Brings colours in line with the look, reads everything again and works out the badges for the clock's
    // time.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row
    {
        PaintedWidget* box = nullptr;
        PaintedWidget* bar = nullptr;
        QColor barColor;
        ElidedLabel* title = nullptr;
        QLabel* time = nullptr;
        PaintedWidget* badgeBox = nullptr;
        QLabel* badge = nullptr;
        QColor badgeColor;
        PaintedButton* join = nullptr;
        std::optional<QUrl> link;
    };

    QWidget* buildHeader();
    QWidget* buildPrompt();
    QWidget* buildEmptyRow();
    QWidget* buildRow(int index);
    void openLink(int index);
    void updateContent();
    void applyColors();

    CalendarManager& m_calendar;
    PetState& m_pet;
    MeetingLinkOpener& m_meetingLinks;
    const Clock& m_clock;
    const HUDLook& m_look;

    SymbolView* m_titleSymbol = nullptr;
    QLabel* m_title = nullptr;
    PaintedButton* m_connectedBadge = nullptr;
    PaintedButton* m_connectSmall = nullptr;
    QWidget* m_prompt = nullptr;
    QLabel* m_promptText = nullptr;
    TactileButton* m_connectLarge = nullptr;
    QWidget* m_emptyRow = nullptr;
    QLabel* m_emptyText = nullptr;
    SymbolView* m_emptySymbol = nullptr;
    std::array<Row, 3> m_rows;
};
