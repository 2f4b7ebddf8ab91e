#pragma once

#include "core/models/AppLanguage.h"
#include "ui/hud/HUDViewModel.h"

#include <QWidget>

#include <array>
#include <functional>

class PaintedButton;
class PaintedWidget;
class PetState;
class PuppetRegistry;
class ElidedLabel;
class QLabel;
class QLayout;
class SpringAnimation;
class TactileButton;
struct HUDLook;

// The HUD's header row: avatar, name, level and stage badges, experience bar and text, coins, and the close
// button when there is a close callback. Built once; each part follows its own fields of the pet, and
// restyle() brings texts and colours in line with the look. Main thread only.
class HUDHeaderView : public QWidget
{
    Q_OBJECT
public:
    HUDHeaderView(PetState& pet, PuppetRegistry& puppets, const HUDLook& look, std::function<void()> onClose,
                  QWidget* parent = nullptr);

    void restyle();

    // "37/200 XP": both values truncated toward zero.
    static QString experienceText(double experience, double maxExperience);
    // How full the experience bar is, kept within 0 to 1; 0 when there is nothing to fill (a maximum of 0
    // or less, or values that are not numbers).
    static double experienceFraction(double experience, double maxExperience);

private:
    class Avatar;

    void showName();
    void showLevel();
    void showExperience();
    void showCoins();
    void showSpecies();
    QLayout* buildIdentity();
    QWidget* buildCoinPill();
    QWidget* buildClose(std::function<void()> onClose);

    PetState& m_pet;
    PuppetRegistry& m_puppets;
    const HUDLook& m_look;
    Avatar* m_avatar;
    ElidedLabel* m_name;
    QLabel* m_level;
    QLabel* m_stage;
    PaintedWidget* m_xpBar;
    QLabel* m_xpText;
    QLabel* m_coins;
    double m_xpFraction = 0;
};

// The row of four tab buttons. Pressing one selects its tab in the view model; the highlight follows the
// model's selected tab with a spring, whoever changed it. Main thread only.
class HUDTabDock : public QWidget
{
    Q_OBJECT
public:
    HUDTabDock(HUDViewModel& model, const HUDLook& look, QWidget* parent = nullptr);

    void refresh();
    // Moves the highlight to `tab`; `animated` follows the spring, otherwise it jumps.
    void select(HUDTab tab, bool animated);
    TactileButton* button(HUDTab tab) const { return m_buttons[std::size_t(tab)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF highlightRect() const;

    HUDViewModel& m_model;
    const HUDLook& m_look;
    std::array<TactileButton*, 4> m_buttons{};
    HUDTab m_selected;
    SpringAnimation* m_slide;
};

// The tab's title in `language`.
QString hudTabTitle(HUDTab tab, AppLanguage language);
QString collectionSubTabTitle(CollectionSubTab tab, AppLanguage language);
