#pragma once

#include "core/models/PetSpecies.h"
#include "ui/hud/HUDPage.h"
#include "ui/hud/HUDViewModel.h"

#include <array>

class MiniGameView;
class PaintedWidget;
class ParticleManager;
class PetState;
class QLabel;
class RandomSource;
class SpringAnimation;
class TactileButton;
class Timers;
class WardrobeView;

// What the Collection tab acts on. All must outlive the tab.
struct CollectionTabSources
{
    HUDViewModel& model;
    ParticleManager& particles;
    Timers& timers;
    RandomSource& random;
};

// The Collection tab: a bar of three sub-tabs over the species browser, the wardrobe or the snack-catch game,
// as the view model's sub-tab says. Built once; only the selected sub-view is shown, so leaving the game
// stops it. The species browser follows the pet's species, the wardrobe its coins and accessories, and
// restyle() brings texts and colours in line with the look. Main thread only.
class CollectionTabView : public HUDPage
{
    Q_OBJECT
public:
    CollectionTabView(PetState& pet, const CollectionTabSources& sources, const HUDLook& look,
                      QWidget* parent = nullptr);

    void restyle() override;
    WardrobeView* wardrobe() const { return m_wardrobe; }
    MiniGameView* game() const { return m_game; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSubTab(CollectionSubTab tab, bool animated);
    void showSubTabBar();
    void showSpecies();
    QWidget* buildSpeciesBrowser();
    // What the species' row says on its badge: whether it is the pet's species.
    QString speciesBadge(PetSpecies species) const;
    // The texts the species' row shows cut, in the order it shows them.
    QStringList cutSpeciesTexts(PetSpecies species) const;

    PetState& m_pet;
    CollectionTabSources m_sources;
    PaintedWidget* m_bar;
    std::array<TactileButton*, 3> m_subTabs{};
    CollectionSubTab m_selected;
    SpringAnimation* m_slide;
    QWidget* m_species;
    WardrobeView* m_wardrobe;
    MiniGameView* m_game;
    QLabel* m_currentName = nullptr;
    QLabel* m_currentSubtitle = nullptr;
    QLabel* m_listHeading = nullptr;
    std::array<TactileButton*, 4> m_rows{};
};
