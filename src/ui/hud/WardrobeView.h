#pragma once

#include <QWidget>

#include <vector>

class ParticleManager;
class PetState;
class QLabel;
class QLayout;
class SymbolView;
class TactileButton;
struct HUDLook;

// The wardrobe: every accessory of the catalogue as a card that shows it worn, offers to wear it when owned,
// or to buy it with the pet's coins; a header button takes the worn one off. Built once; the cards follow the
// pet's coins and accessories, and restyle() brings texts and colours in line with the look. Main thread
// only.
class WardrobeView : public QWidget
{
    Q_OBJECT
public:
    WardrobeView(PetState& pet, ParticleManager& particles, const HUDLook& look, QWidget* parent = nullptr);

    void restyle();

private:
    class Card;

    void showItems();
    QLayout* buildHeader();

    PetState& m_pet;
    const HUDLook& m_look;
    SymbolView* m_shirt;
    QLabel* m_title;
    TactileButton* m_unequip;
    std::vector<Card*> m_cards;
};
