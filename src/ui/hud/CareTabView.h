#pragma once

#include "ui/hud/HUDPage.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class MovementEngine;
class PaintedWidget;
class ParticleManager;
class PetState;
class QLabel;
class StretchEngine;
class SymbolView;
class TactileButton;
class WellnessPrompts;
class WellnessTracker;

// The pet's mood as the Care tab names it; the first that holds wins.
enum class CareMood
{
    pouting,
    sleepy,
    cheerful
};
CareMood careMood(const PetState& pet);

// What the Care tab's buttons act on. All must outlive the tab.
struct CareTabSources
{
    MovementEngine& movement;
    ParticleManager& particles;
    WellnessTracker& wellness;
    WellnessPrompts& wellnessPrompts;
    StretchEngine& stretch;
};

// The Care tab: mood, the three needs, patting, the snack grid and today's desk-wellness counters with
// their four shortcuts. Built once; each part follows its own fields (a need's row its need, the snacks the
// coins, the cards the wellness counters), and restyle() brings texts and colours in line with the look.
// `onClose` hides the HUD (the stand capsule and the stand, eyes and stretch cards call it before starting
// their prompt). Main thread only.
class CareTabView : public HUDPage
{
    Q_OBJECT
public:
    CareTabView(PetState& pet, const CareTabSources& sources, const HUDLook& look, std::function<void()> onClose,
                QWidget* parent = nullptr);

    void restyle() override;

    // A need as its row shows it: truncated toward zero, then "%".
    static QString percentText(double value);

private:
    void showStandPrompt();
    void showMood();
    void showNeed(std::size_t index);
    void showAffordable();
    void showWellness();

    struct NeedRow
    {
        QLabel* label;
        PaintedWidget* bar;
        QLabel* percent;
        double value = 0;
    };
    struct MiniCard
    {
        TactileButton* button;
        QString symbol;
        QColor tint;
        QString title;
        QString subtitle;
    };

    QWidget* buildMoodRow();
    QWidget* buildNeeds();
    QWidget* buildPat();
    QWidget* buildFeed();
    QWidget* buildWellness();
    NeedRow makeNeedRow(QWidget* parent, const char* name, const char* symbol, const QColor& tint);
    TactileButton* makeMiniCard(QWidget* parent, const char* name, const char* symbol, const QColor& tint,
                                std::function<void()> action);

    PetState& m_pet;
    CareTabSources m_sources;
    std::function<void()> m_onClose;

    PaintedWidget* m_moodRow = nullptr;
    SymbolView* m_moodSymbol = nullptr;
    std::array<SymbolView*, 3> m_moodSymbols{};
    QLabel* m_moodText = nullptr;
    QLabel* m_moodCaption = nullptr;
    std::array<NeedRow, 3> m_needs{};
    TactileButton* m_pat = nullptr;
    QLabel* m_feedTitle = nullptr;
    std::vector<TactileButton*> m_foods;
    QLabel* m_wellnessTitle = nullptr;
    TactileButton* m_standCapsule = nullptr;
    std::vector<MiniCard> m_cards;
};
