#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/PetSpecies.h"
#include "ui/puppet/PuppetPetView.h"
#include "ui/theme/ThemeTokens.h"

#include <QWidget>

#include <array>

class LocalizationManager;
class OnboardingHeroStage;
class OnboardingViewModel;
class PaintedButton;
class PaintedWidget;
class QLabel;
class QLineEdit;
class RandomSource;
class SpringAnimation;
class SymbolView;
class TactileButton;

// What the onboarding screen reads besides its own model. All must outlive the view.
struct OnboardingSources
{
    PuppetSources puppet;
    LocalizationManager& localization;
    RandomSource& random;
};

// The one-page adoption screen: a 480 x 630 glass card with a glow in the chosen species' colour, holding
// the top bar (brand, EN | ID, close), the header, the live preview stage, the species grid, the name
// input, the feature strip and the adopt button. It reports intent only: the adopt button asks for an
// adoption with the species and the name adoption uses, the close button asks to be dismissed; the
// language toggle sets the interface language. Dragging its background moves its window.
// Main thread only.
class OnboardingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int screenWidth = 480;
    static constexpr int screenHeight = 630;
    static constexpr double cornerRadius = 24;

    explicit OnboardingView(const OnboardingSources& sources, QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingViewModel& viewModel() const { return *m_viewModel; }
    // The language the screen shows (the interface language).
    AppLanguage language() const { return m_language; }
    ColorScheme scheme() const { return m_scheme; }
    // The species colour as drawn now (it follows a change of species with a spring).
    QColor themeColor() const;

    // With a compositor the card is translucent over the desktop; without one it is drawn opaque and its
    // window is cut to the rounded card, so no corner shows black.
    void setComposited(bool composited);
    bool isComposited() const { return m_composited; }
    // The card's outline as a window shape.
    static QRegion cardShape();

    // The card behind the sections: glass, the species' glow, the adopt button's shadow, the rim.
    void paintCard(QPainter& painter) const;

    // The text the adopt button shows for the current name.
    QString adoptButtonText() const;

Q_SIGNALS:
    void adoptRequested(PetSpecies species, const QString& name);
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class TopBar;
    class SpeciesGrid;

    QWidget* buildHeader();
    QWidget* buildNameInput();
    QWidget* buildFeatureStrip();
    TactileButton* buildAdoptButton();

    void setLanguage(AppLanguage language);
    // Every text, in the shown language and for the current name and species.
    void updateTexts();
    void applyLook();
    void applyWindowShape();

    OnboardingSources m_sources;
    OnboardingViewModel* m_viewModel;
    AppLanguage m_language;
    ColorScheme m_scheme;
    bool m_composited = true;
    SpringAnimation* m_theme;
    SpringAnimation* m_segment;

    TopBar* m_topBar = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    OnboardingHeroStage* m_stage = nullptr;
    SpeciesGrid* m_grid = nullptr;
    QLabel* m_nameTitle = nullptr;
    SymbolView* m_nameSymbol = nullptr;
    PaintedButton* m_shuffle = nullptr;
    PaintedWidget* m_fieldRow = nullptr;
    SymbolView* m_pawSymbol = nullptr;
    QLineEdit* m_nameField = nullptr;
    PaintedButton* m_clear = nullptr;
    std::array<QLabel*, 3> m_featureTitles{};
    std::array<SymbolView*, 3> m_featureSymbols{};
    TactileButton* m_adopt = nullptr;
};
