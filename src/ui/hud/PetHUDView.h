#pragma once

#include "ui/hud/HUDPage.h"
#include "ui/hud/HUDViewModel.h"

#include <QWidget>

#include <array>
#include <functional>

class Appearance;
class BreathingEngine;
class CalendarManager;
class Clock;
class DailySummaryManager;
class HUDHeaderView;
class HUDTabDock;
class KeyboardFocusReturn;
class LaunchAtLoginManager;
class LocalizationManager;
class MeetingLinkOpener;
class MovementEngine;
class PaintedWidget;
class ParticleManager;
class PetState;
class PomodoroManager;
class PuppetRegistry;
class QScrollArea;
class QVBoxLayout;
class RandomSource;
class SoundFXManager;
class StorageService;
class StretchEngine;
class Timers;
class WellnessPrompts;
class WellnessTracker;

// Everything the HUD's pages read and act on besides the pet. All must outlive the view.
struct HUDSources
{
    HUDViewModel& model;
    LocalizationManager& localization;
    Appearance& appearance;
    PuppetRegistry& puppets;
    WellnessTracker& wellness;
    WellnessPrompts& wellnessPrompts;
    StretchEngine& stretch;
    MovementEngine& movement;
    ParticleManager& particles;
    Timers& timers;
    RandomSource& random;
    PomodoroManager& pomodoro;
    BreathingEngine& breathing;
    CalendarManager& calendar;
    DailySummaryManager& summary;
    MeetingLinkOpener& meetingLinks;
    const Clock& clock;
    StorageService& storage;
    LaunchAtLoginManager& launchAtLogin;
    SoundFXManager& sound;
    // Gives the keyboard back to the user's window once a text field or a game of the HUD is done with it.
    KeyboardFocusReturn& keyboardFocusReturn;
    // Opens the adoption window again.
    std::function<void()> onAdoptAgain = {};
    // Whether the desktop has a tray (none given: it has).
    std::function<bool()> hasTray = {};
};

// The HUD: a glass card with the header, the tab dock, a divider and the selected tab in a scroll area of
// at most 390 points, centred in a transparent 364 x 556 area. Built once for the life of its panel and
// updated in place from the signals of what it shows (the pet, the wellness counters, the view model, the
// language, the appearance), so animations, focus and a running game survive every change. A page is built
// the first time its tab shows, in the look of that moment, and stays. Main thread only.
class PetHUDView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 364;
    static constexpr int panelHeight = 556;
    static constexpr int cardWidth = 340;
    static constexpr int scrollHeight = 390;

    // `onClose` hides the HUD; without one there is no close button.
    PetHUDView(PetState& pet, const HUDSources& sources, std::function<void()> onClose, QWidget* parent = nullptr);
    ~PetHUDView() override;

    // The showing's start: the name field's text becomes the pet's name. Runs on every show; the host calls
    // it again when it shows a HUD that is already up.
    void appear();

    // The card in the view's coordinates: the only part that takes the pointer.
    QRect cardRect() const;
    // Draw the card without letting the desktop through (no compositor to blend it).
    void setOpaque(bool opaque);

    // A page, or null while its tab has never shown.
    HUDPage* page(HUDTab tab) const { return m_pages[std::size_t(tab)]; }
    HUDHeaderView* header() const { return m_header; }
    HUDTabDock* dock() const { return m_dock; }
    const HUDLook& look() const { return m_look; }

Q_SIGNALS:
    void cardRectChanged(const QRect& rect);
    // A page was just built, still hidden: its fields and game exist from now on.
    void pageBuilt(HUDTab tab);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTab(HUDTab tab);
    HUDPage* buildPage(HUDTab tab);
    void restyleAll();
    void placeCard();

    PetState& m_pet;
    HUDSources m_sources;
    std::function<void()> m_onClose;
    HUDLook m_look;
    PaintedWidget* m_card;
    HUDHeaderView* m_header;
    HUDTabDock* m_dock;
    QScrollArea* m_scroll;
    QVBoxLayout* m_pageColumn;
    std::array<HUDPage*, 4> m_pages{};
};
