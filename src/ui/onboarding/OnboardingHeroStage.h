#pragma once

#include <QWidget>

class OnboardingRigView;
class OnboardingView;
class PaintedButton;
class PaintedWidget;
class PuppetPetView;
class QLabel;
class QPainter;
struct PuppetSources;

// The 165-point stage of the onboarding screen: a plate with a glow in the species' colour, a glassy
// pedestal, the live puppet of the preview pet (the desktop pet's own view, posed by the same engines),
// the rig tag and archetype badges along the top, and a chevron at each side. Main thread only.
class OnboardingHeroStage : public QWidget
{
public:
    static constexpr int stageHeight = 165;

    OnboardingHeroStage(OnboardingView& screen, const PuppetSources& sources, QWidget* parent = nullptr);
    ~OnboardingHeroStage() override;

    // Texts in the screen's language.
    void retranslate();
    // Colours for the screen's scheme and species.
    void applyLook();

    PuppetPetView* puppet() const { return m_puppet; }
    // The stage without its widgets: plate, glow, pedestal and the chevrons' shadows.
    void paintStage(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    OnboardingView& m_screen;
    OnboardingRigView* m_rig;
    PuppetPetView* m_puppet;
    PaintedWidget* m_tag;
    QLabel* m_tagText;
    PaintedWidget* m_archetype;
    QLabel* m_archetypeText;
    PaintedButton* m_previous;
    PaintedButton* m_next;
};
