/*
 * Builds the onboarding window: a fixed-size glass card holding a top bar, header, hero stage,
 * species grid, name input, feature strip and adopt button in one column. The view model holds the
 * chosen species and name. Its changed signal reruns updateTexts(), and a species change animates
 * a theme-colour spring whose every step reruns applyLook(). The language comes from the
 * localization manager and the scheme from the appearance; either change reruns texts or looks.
 * Most controls paint through lambdas that read the scheme, theme colour and language at paint
 * time, so update() is enough after a change. The window is cut to a rounded mask unless it is
 * composited.
 */
#include "OnboardingView.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/Appearance.h"
#include "ui/onboarding/OnboardingHeroStage.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SoftShadow.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/NameValidator.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/TextFit.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// The adopt button's ink and gradient are fixed colours, the same in light and dark schemes.
const QColor kAdoptInk = QColor::fromRgbF(0.12f, 0.08f, 0.03f);
const QColor kAdoptTop = QColor::fromRgbF(0.99f, 0.68f, 0.22f);
const QColor kAdoptBottom = QColor::fromRgbF(0.91f, 0.52f, 0.14f);
constexpr int kAdoptHeight = 42;
constexpr int kCardHeight = 50;

// `text` in one line within `width`, shortened in the middle when it does not fit.
QString fitted(const QString& text, const QFont& font, double width)
{
    // Middle elision keeps both ends of the text, so the name inside the adopt label stays partly
    // visible.
    return TextFit::elided(QFontMetricsF(font), text, width, Qt::ElideMiddle);
}

// The card's glass layers, with a lighter white tint in the light scheme (0.35) than in the dark
// one (0.035).
GlassLayers cardLayers(ColorScheme scheme)
{
    GlassLayers layers;
    layers.cornerRadius = OnboardingView::cornerRadius;
    layers.tint = withOpacity(Qt::white, scheme == ColorScheme::dark ? 0.035 : 0.35);
    layers.base = withOpacity(ThemeTokens::window(scheme), materialOpacity(GlassMaterial::ultraThin));
    layers.rim = ThemeTokens::specularStops(scheme);
    layers.rimWidth = 1.2;
    return layers;
}

} // namespace

// The top bar: the brand in the middle, and on the right the EN | ID toggle, whose selection slides with the
// view's segment spring, and the close button.
class OnboardingView::TopBar : public QWidget
{
public:
    TopBar(OnboardingView& view, LocalizationManager& localization) : QWidget(&view), m_view(view)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 0);
        row->setSpacing(0);

        // Balances the controls on the right, so the brand sits in the middle.
        auto* balance = new QWidget(this);
        // Its 100-point width matches the fixed width of the controls on the right, so the two
        // stretches around the brand are equal and the brand sits centred.
        balance->setFixedSize(100, 28);
        balance->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(balance);
        row->addStretch(1);

        auto* brand = new PaintedWidget(
            [this](QPainter& p, const QRectF& r) {
                const bool dark = m_view.scheme() == ColorScheme::dark;
                fillCapsule(p, r, withOpacity(ThemeTokens::primary(m_view.scheme()), dark ? 0.05 : 0.08));
                strokeCapsule(p, r, ThemeTokens::specularGradient(r, m_view.scheme()), 0.8);
            },
            this);
        brand->setObjectName(QStringLiteral("brand"));
        auto* brandRow = new QHBoxLayout(brand);
        brandRow->setContentsMargins(10, 4, 10, 4);
        brandRow->setSpacing(6);
        m_brandSymbol = new SymbolView(QStringLiteral("sparkles"), 10, brand);
        m_brandText = WidgetKit::label("brandText", ThemeTokens::monoFont(10.5, Weight::bold), brand);
        brandRow->addWidget(m_brandSymbol);
        brandRow->addWidget(m_brandText);
        row->addWidget(brand);
        row->addStretch(1);

        auto* controls = new QWidget(this);
        controls->setFixedWidth(100);
        auto* controlRow = new QHBoxLayout(controls);
        controlRow->setContentsMargins(0, 0, 0, 0);
        controlRow->setSpacing(8);
        controlRow->addStretch(1);

        m_languageTrack = new PaintedWidget(controls);
        m_languageTrack->setObjectName(QStringLiteral("languageToggle"));
        auto* segments = new QHBoxLayout(m_languageTrack);
        segments->setContentsMargins(2, 2, 2, 2);
        segments->setSpacing(2);
        // Each segment is sized from its text: width = text advance + 12, height = line height +
        // 5, rounded up.
        auto segment = [this, &localization](const char* name, const QString& text, AppLanguage language) {
            auto* button = new PaintedButton(m_languageTrack);
            button->setObjectName(QString::fromLatin1(name));
            button->setLabelText(text);
            const QFont font = ThemeTokens::monoFont(9.5, Weight::bold);
            const QFontMetricsF metrics(font);
            button->setFixedSize(int(std::ceil(metrics.horizontalAdvance(text) + 12)),
                                 int(std::ceil(metrics.height() + 5)));
            button->setLabelPainter([this, text, font, language](QPainter& p, const QRectF& r) {
                p.setFont(font);
                // The selected language is read at paint time, so a language change only needs a
                // repaint to swap the colours.
                p.setPen(m_view.language() == language ? ThemeTokens::primary(m_view.scheme())
                                                       : ThemeTokens::secondary(m_view.scheme()));
                p.drawText(r, Qt::AlignCenter, text);
            });
            // The click only asks the manager to switch; the view hears back through
            // currentLanguageChanged, and setLanguage() then slides the capsule.
            connect(button, &QAbstractButton::clicked, this,
                    [&localization, language] { localization.setCurrentLanguage(language); });
            return button;
        };
        m_english = segment("languageButton_en", QStringLiteral("EN"), AppLanguage::en);
        m_indonesian = segment("languageButton_id", QStringLiteral("ID"), AppLanguage::id);
        segments->addWidget(m_english);
        segments->addWidget(m_indonesian);
        m_languageTrack->setPainter([this](QPainter& p, const QRectF& r) {
            const bool dark = m_view.scheme() == ColorScheme::dark;
            fillCapsule(p, r, withOpacity(ThemeTokens::primary(m_view.scheme()), dark ? 0.05 : 0.08));
            strokeCapsule(p, r, ThemeTokens::specularGradient(r, m_view.scheme()), 0.8);
            // The selected segment's capsule slides between the two.
            const double k = m_view.m_segment->value().toDouble();
            const QRectF en(m_english->geometry());
            const QRectF id(m_indonesian->geometry());
            const QRectF at(en.topLeft() + (id.topLeft() - en.topLeft()) * k, en.size() + (id.size() - en.size()) * k);
            fillCapsule(p, at, withOpacity(Qt::white, dark ? 0.18 : 0.7));
        });
        controlRow->addWidget(m_languageTrack);

        m_close = new PaintedButton(controls);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setFixedSize(24, 24);
        m_close->setLabelPainter([this](QPainter& p, const QRectF& r) {
            const bool dark = m_view.scheme() == ColorScheme::dark;
            const QColor primary = ThemeTokens::primary(m_view.scheme());
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(primary, dark ? 0.06 : 0.08));
            p.drawEllipse(r);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withOpacity(primary, 0.08), 0.8));
            p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
            Symbols::paint(p, QStringLiteral("xmark"), QRectF(r.center() - QPointF(4.5, 4.5), QSizeF(9, 9)),
                           ThemeTokens::secondary(m_view.scheme()));
        });
        // The top bar only signals the request; whatever owns the view decides how to close it.
        connect(m_close, &QAbstractButton::clicked, &view, &OnboardingView::dismissRequested);
        controlRow->addWidget(m_close);
        row->addWidget(controls);
    }

    void retranslate(AppLanguage language) { m_brandText->setText(L10n::onboardingBrand(language)); }
    void applyLook(const QColor& primary, const QColor& theme)
    {
        // The brand's capsule reads the scheme itself when painted; only the label and symbol need
        // colours pushed to them.
        WidgetKit::setTextColor(m_brandText, withOpacity(primary, 0.85));
        m_brandSymbol->setColor(theme);
    }
    // Called on every step of the segment spring, so the sliding capsule is repainted frame by
    // frame.
    void updateSegment() { m_languageTrack->update(); }

private:
    OnboardingView& m_view;
    QLabel* m_brandText = nullptr;
    SymbolView* m_brandSymbol = nullptr;
    PaintedWidget* m_languageTrack = nullptr;
    PaintedButton* m_english = nullptr;
    PaintedButton* m_indonesian = nullptr;
    PaintedButton* m_close = nullptr;
};

// The species as cards in two columns: the mascot or the emoji, the short name and the tagline, the chosen
// one in its colour with a check. A click chooses the species in the view model.
class OnboardingView::SpeciesGrid : public PaintedWidget
{
public:
    // One TactileButton per species, laid out two per row: index 3 goes to row 1, column 1. The
    // cards are kept in arrays sized for four species, indexed like kAllPetSpecies.
    SpeciesGrid(OnboardingView& view, OnboardingViewModel& model, PuppetRegistry& registry)
        : PaintedWidget(&view), m_view(view), m_model(model), m_registry(registry)
    {
        setObjectName(QStringLiteral("speciesGrid"));
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setHorizontalSpacing(10);
        layout->setVerticalSpacing(8);

        for (std::size_t i = 0; i < kAllPetSpecies.size(); ++i) {
            const PetSpecies species = kAllPetSpecies[i];
            auto* card = new TactileButton(this);
            card->setObjectName(QStringLiteral("speciesCard_") + rawValue(species));
            card->setFixedHeight(kCardHeight);
            card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            card->setLabelPainter([this, species, i](QPainter& p, const QRectF& r) {
                const bool dark = m_view.scheme() == ColorScheme::dark;
                // Selection, theme and language are all read at paint time, so a repaint reflects
                // the model as it is.
                const bool selected = m_model.selectedSpecies() == species;
                const QColor theme = m_view.themeColor();
                const QColor primary = ThemeTokens::primary(m_view.scheme());

                // Card.
                p.setPen(Qt::NoPen);
                p.setBrush(selected ? withOpacity(theme, dark ? 0.16 : 0.10)
                                    : withOpacity(Qt::white, dark ? 0.03 : 0.35));
                p.drawRoundedRect(r, 12, 12);
                if (selected) {
                    QLinearGradient border(r.topLeft(), r.bottomRight());
                    border.setColorAt(0, withOpacity(theme, 0.9));
                    border.setColorAt(1, withOpacity(theme, 0.4));
                    strokeInside(p, r, 12, border, 1.4);
                } else {
                    strokeInside(p, r, 12, ThemeTokens::specularGradient(r, m_view.scheme()), 0.8);
                }

                // Avatar: the mascot picture, else the species' emoji.
                const QRectF avatar(r.left() + 10, r.center().y() - 18, 36, 36);
                p.setPen(Qt::NoPen);
                p.setBrush(selected ? withOpacity(theme, 0.22) : withOpacity(primary, 0.04));
                p.drawEllipse(avatar);
                // Each species keeps its mascot picture, drawn at the painter's device pixel
                // ratio. A null picture, or one drawn for another ratio, makes the card ask the
                // registry again.
                QPixmap& picture = m_avatars[i];
                const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
                if (picture.isNull() || !qFuzzyCompare(picture.devicePixelRatio(), dpr)) {
                    // Each species' rig is read the first time its card is drawn; only the mascot, at its drawn size.
                    const auto bundle = m_registry.require(species);
                    // The mascot is asked for at 30 by 30 logical points times the ratio, so at
                    // ratio 2 it is a 60 by 60 image shown at 30 by 30. If there is no bundle or
                    // no image, the picture stays null and the emoji is drawn instead; the
                    // registry is asked again on the next paint.
                    QImage scaled =
                        bundle ? bundle->scaledImage(PuppetPart::mascotFull, QSize(30, 30) * dpr) : QImage();
                    if (!scaled.isNull()) {
                        scaled.setDevicePixelRatio(dpr);
                        picture = QPixmap::fromImage(scaled);
                    }
                }
                if (!picture.isNull()) {
                    const QSizeF size = picture.deviceIndependentSize();
                    p.drawPixmap(
                        QPointF(avatar.center().x() - size.width() / 2, avatar.center().y() - size.height() / 2),
                        picture);
                } else {
                    const QString emoji = icon(species);
                    p.setFont(ThemeTokens::fontForText(emoji, ThemeTokens::bodyFont(18)));
                    p.setPen(primary);
                    p.drawText(avatar, Qt::AlignCenter, emoji);
                }
                strokeInside(p, avatar, 18, selected ? withOpacity(theme, 0.6) : withOpacity(primary, 0.08), 1);

                // Name row and tagline.
                const double left = avatar.right() + 10;
                // The selected card's name is bold; the others are semibold.
                const QFont nameFont = ThemeTokens::titleFont(12.5, selected ? Weight::bold : Weight::semibold);
                const QFont taglineFont = ThemeTokens::bodyFont(9.5);
                const QFontMetricsF nameMetrics(nameFont);
                const QFontMetricsF taglineMetrics(taglineFont);
                const double taglineWidth = r.right() - 10 - left;
                const QString tagline = L10n::speciesTagline(species, m_view.language());
                // A tagline wider than the card takes a second line rather than being cut.
                const int taglineLines = taglineMetrics.horizontalAdvance(tagline) <= taglineWidth ? 1 : 2;
                // The name line, a 1.5 gap and one or two tagline lines are stacked, and the block
                // is centred vertically on the card.
                const double textHeight = nameMetrics.height() + 1.5 + taglineLines * taglineMetrics.height();
                const double top = r.center().y() - textHeight / 2;
                const QString name = L10n::speciesShortName(species, m_view.language());
                p.setFont(nameFont);
                p.setPen(primary);
                const double nameWidth = nameMetrics.horizontalAdvance(name);
                // One extra point of width keeps a fractional text advance from clipping the last
                // glyph.
                p.drawText(QRectF(left, top, nameWidth + 1, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           name);
                if (selected) {
                    // The check is 11 points, 4 after the name, and centred on the name's line
                    // height.
                    const QRectF check(left + nameWidth + 4, top + (nameMetrics.height() - 11) / 2, 11, 11);
                    Symbols::paint(p, QStringLiteral("checkmark.circle.fill"), check, theme);
                }
                p.setFont(taglineFont);
                p.setPen(ThemeTokens::secondary(m_view.scheme()));
                const QRectF taglineBox(left, top + nameMetrics.height() + 1.5, taglineWidth,
                                        taglineLines * taglineMetrics.height());
                if (taglineLines == 1)
                    p.drawText(taglineBox, Qt::AlignLeft | Qt::AlignVCenter, tagline);
                else
                    p.drawText(taglineBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tagline);
            });
            // The click goes to the view model; the new look and texts follow from its signals.
            connect(card, &QAbstractButton::clicked, &m_model, [this, species] { m_model.selectSpecies(species); });
            layout->addWidget(card, int(i / 2), int(i % 2));
            m_cards[i] = card;
        }

        // The cards' shadows lie outside the cards.
        setPainter([this](QPainter& p, const QRectF&) {
            // The shadows extend beyond the cards, so the grid paints them behind the cards
            // instead of each card painting its own. Card geometry is in grid coordinates, which
            // are this painter's coordinates.
            for (std::size_t i = 0; i < m_cards.size(); ++i) {
                const bool selected = m_model.selectedSpecies() == kAllPetSpecies[i];
                const double radius = selected ? 6 : 2;
                const QColor color = selected ? withOpacity(m_view.themeColor(), 0.25) : withOpacity(Qt::black, 0.03);
                paintSoftShadow(p, QRectF(m_cards[i]->geometry()), 12, radius, color, QPointF(0, selected ? 2 : 1));
            }
        });
    }

    void retranslate(AppLanguage language)
    {
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            // The painter draws its own texts for the current language; these set the button's
            // label text and accessible description.
            m_cards[i]->setLabelText(L10n::speciesShortName(kAllPetSpecies[i], language));
            m_cards[i]->setAccessibleDescription(L10n::speciesTagline(kAllPetSpecies[i], language));
        }
    }
    // The pictures are drawn again from the rigs as they are now.
    void forgetPictures()
    {
        // Connected to the registry's changed signal. Emptying the pictures makes each card read
        // its mascot again on its next paint.
        m_avatars = {};
        for (TactileButton* card : m_cards)
            card->update();
    }

private:
    const OnboardingView& m_view;
    OnboardingViewModel& m_model;
    PuppetRegistry& m_registry;
    std::array<TactileButton*, 4> m_cards{};
    std::array<QPixmap, 4> m_avatars;
};

// The theme spring starts at the model's colour and the segment spring at 0 or 1, both without
// animating.
OnboardingView::OnboardingView(const OnboardingSources& sources, QWidget* parent)
    : QWidget(parent), m_sources(sources),
      m_viewModel(new OnboardingViewModel(sources.localization, sources.random, sources.puppet.clock, this)),
      m_language(sources.localization.currentLanguage()), m_scheme(colorScheme(sources.puppet.appearance.isDark())),
      m_theme(new SpringAnimation(0.35, 0.72, this)), m_segment(new SpringAnimation(0.25, 0.75, this))
{
    setObjectName(QStringLiteral("onboardingView"));
    setFixedSize(screenWidth, screenHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(L10n::onboardingTitle(m_language));

    m_theme->jumpTo(m_viewModel->themeColor());
    m_segment->jumpTo(m_language == AppLanguage::en ? 0.0 : 1.0);
    connect(m_theme, &QVariantAnimation::valueChanged, this, [this] { applyLook(); });
    // The check covers any spring step that arrives before the top bar is built.
    connect(m_segment, &QVariantAnimation::valueChanged, this, [this] {
        if (m_topBar)
            m_topBar->updateSegment();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Wraps each section in a row with equal side margins and the given top and bottom spacing.
    auto inset = [column](QWidget* section, int side, int top, int bottom = 0) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(side, top, side, bottom);
        box->addWidget(section);
        column->addLayout(box);
    };
    // Every section is built before the signals are connected and before updateTexts() and
    // applyLook() run, because those dereference all of them.
    m_topBar = new TopBar(*this, sources.localization);
    column->addWidget(m_topBar);
    inset(buildHeader(), 0, 4);
    m_stage = new OnboardingHeroStage(*this, sources.puppet, this);
    inset(m_stage, 20, 12);
    m_grid = new SpeciesGrid(*this, *m_viewModel, sources.puppet.registry);
    inset(m_grid, 20, 12);
    inset(buildNameInput(), 20, 12);
    inset(buildFeatureStrip(), 0, 10);
    // The stretch pushes the adopt button to the bottom of the fixed-height card.
    column->addStretch(1);
    column->addSpacing(10);
    inset(buildAdoptButton(), 20, 0, 18);

    OnboardingViewModel& model = *m_viewModel;
    connect(&model, &OnboardingViewModel::selectedSpeciesChanged, this,
            [this](PetSpecies species) { m_theme->animateTo(OnboardingViewModel::themeColor(species)); });
    // One redraw per change of the model, whichever field it was.
    connect(&model, &OnboardingViewModel::changed, this, [this] {
        // Setting the text only when it differs means a user's own edit, which has already reached
        // the model, does not reset the field and its cursor.
        if (m_nameField->text() != m_viewModel->petName())
            m_nameField->setText(m_viewModel->petName());
        updateTexts();
    });
    connect(&sources.localization, &LocalizationManager::currentLanguageChanged, this, &OnboardingView::setLanguage);
    // A scheme change recolours everything through applyLook().
    connect(&sources.puppet.appearance, &Appearance::isDarkChanged, this, [this](bool dark) {
        m_scheme = colorScheme(dark);
        applyLook();
    });
    connect(&sources.puppet.registry, &PuppetRegistry::changed, m_grid, &SpeciesGrid::forgetPictures);

    updateTexts();
    applyLook();
    // The name field takes focus, so typing starts there.
    m_nameField->setFocus();
}

OnboardingView::~OnboardingView() = default;

QColor OnboardingView::themeColor() const
{
    // The spring's current value, so colours read during an animation are in between the old
    // species' colour and the new one.
    return m_theme->value().value<QColor>();
}

QWidget* OnboardingView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QFont titleFont = ThemeTokens::titleFont(20, Weight::bold);
    // Tightens the title by 0.3 points per character.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_title = WidgetKit::label("titleLabel", titleFont, header);
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle = WidgetKit::label("subtitleLabel", ThemeTokens::bodyFont(11.5), header);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    // The side margins keep the wrapped subtitle narrower than the header.
    m_subtitle->setContentsMargins(24, 0, 24, 0);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    return header;
}

QWidget* OnboardingView::buildNameInput()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_nameSymbol = new SymbolView(QStringLiteral("pencil.line"), 11.5, section);
    m_nameTitle = WidgetKit::label("nameTitle", ThemeTokens::titleFont(11.5, Weight::semibold), section);
    titleRow->addWidget(m_nameSymbol);
    titleRow->addWidget(m_nameTitle);
    titleRow->addStretch(1);

    m_shuffle = new PaintedButton(section);
    m_shuffle->setObjectName(QStringLiteral("shuffleNameButton"));
    // The dice starts 9 in, the text 4 after it, with 9 more on the right. updateTexts() sizes the
    // button with the same numbers: 9 + 9.5 + 4 + text + 9.
    m_shuffle->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor theme = themeColor();
        fillCapsule(p, r, withOpacity(theme, 0.12));
        strokeCapsule(p, r, withOpacity(theme, 0.3), 0.75);
        const QRectF dice(r.left() + 9, r.center().y() - 4.75, 9.5, 9.5);
        Symbols::paint(p, QStringLiteral("dice.fill"), dice, theme);
        p.setFont(ThemeTokens::titleFont(10, Weight::bold));
        p.setPen(theme);
        p.drawText(QRectF(dice.right() + 4, r.top(), r.right() - 9 - dice.right() - 4, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_shuffle->labelText());
    });
    connect(m_shuffle, &QAbstractButton::clicked, m_viewModel, &OnboardingViewModel::randomizeName);
    titleRow->addWidget(m_shuffle);
    column->addLayout(titleRow);

    m_fieldRow = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(Qt::white, m_scheme == ColorScheme::dark ? 0.05 : 0.5));
            p.drawRoundedRect(r, 10, 10);
            QLinearGradient border(r.topLeft(), r.bottomRight());
            border.setColorAt(0, withOpacity(themeColor(), 0.65));
            border.setColorAt(1, withOpacity(ThemeTokens::primary(m_scheme), 0.1));
            strokeInside(p, r, 10, border, 1);
        },
        section);
    m_fieldRow->setObjectName(QStringLiteral("nameFieldRow"));
    auto* fieldRow = new QHBoxLayout(m_fieldRow);
    fieldRow->setContentsMargins(12, 0, 10, 0);
    fieldRow->setSpacing(8);
    m_pawSymbol = new SymbolView(QStringLiteral("pawprint.fill"), 12, m_fieldRow);
    m_nameField = new QLineEdit(m_fieldRow);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setFrame(false);
    m_nameField->setFont(ThemeTokens::titleFont(13, Weight::semibold));
    m_nameField->setTextMargins(0, 7, 0, 7);
    m_nameField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_nameField->setText(m_viewModel->petName());
    // Every edit writes the whole text; the field keeps within the name's bound.
    NameValidator::install(m_nameField);
    // textEdited fires only for the user's edits, not for setText(), so the model's changed
    // handler writing the text back does not loop.
    connect(m_nameField, &QLineEdit::textEdited, m_viewModel, &OnboardingViewModel::setPetName);

    m_clear = new PaintedButton(m_fieldRow);
    m_clear->setObjectName(QStringLiteral("clearNameButton"));
    m_clear->setFixedSize(16, 16);
    m_clear->setLabelPainter([this](QPainter& p, const QRectF& r) {
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), QRectF(r.center() - QPointF(6, 6), QSizeF(12, 12)),
                       withOpacity(ThemeTokens::secondary(m_scheme), 0.6));
    });
    connect(m_clear, &QAbstractButton::clicked, m_viewModel, [this] {
        // Clears the name in the model and also in the preview pet's state.
        m_viewModel->setPetName(QString());
        m_viewModel->previewState().setName(QString());
    });
    fieldRow->addWidget(m_pawSymbol);
    fieldRow->addWidget(m_nameField, 1);
    fieldRow->addWidget(m_clear);
    column->addWidget(m_fieldRow);
    return section;
}

QWidget* OnboardingView::buildFeatureStrip()
{
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    // The feature titles are filled in by updateTexts() in this order: drag and toss, menu bar,
    // pomodoro.
    const std::array<const char*, 3> symbols{"hand.draw.fill", "menubar.dock.rectangle", "timer"};
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        auto* badge = new PaintedWidget(
            [this](QPainter& p, const QRectF& r) {
                const QColor primary = ThemeTokens::primary(m_scheme);
                fillCapsule(p, r, withOpacity(primary, m_scheme == ColorScheme::dark ? 0.03 : 0.06));
                strokeCapsule(p, r, withOpacity(primary, 0.06), 0.75);
            },
            strip);
        auto* content = new QHBoxLayout(badge);
        content->setContentsMargins(8, 4, 8, 4);
        content->setSpacing(4);
        m_featureSymbols[i] = new SymbolView(QString::fromLatin1(symbols[i]), 9, badge);
        m_featureTitles[i] = WidgetKit::label("", ThemeTokens::bodyFont(9.5, Weight::medium), badge);
        m_featureTitles[i]->setObjectName(QStringLiteral("featureBadge_%1").arg(i));
        content->addWidget(m_featureSymbols[i]);
        content->addWidget(m_featureTitles[i]);
        row->addWidget(badge);
    }
    row->addStretch(1);
    return strip;
}

TactileButton* OnboardingView::buildAdoptButton()
{
    m_adopt = new TactileButton(this);
    m_adopt->setObjectName(QStringLiteral("adoptButton"));
    m_adopt->setFixedHeight(kAdoptHeight);
    m_adopt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_adopt->setLabelPainter([this](QPainter& p, const QRectF& r) {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, kAdoptTop);
        fill.setColorAt(1, kAdoptBottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 12, 12);
        strokeInside(p, r, 12, withOpacity(Qt::white, 0.45), 1);

        const QFont font = ThemeTokens::titleFont(13.5, Weight::bold);
        const QFontMetricsF metrics(font);
        // Room left for text: the width minus 16 padding on each side, the 13 paw, the 11 arrow
        // and two 8 gaps. At a width of 320 that is 248.
        const double maxText = r.width() - 2 * 16 - 13 - 11 - 2 * 8;
        const QString text = fitted(m_adopt->labelText(), font, maxText);
        const double textWidth = metrics.horizontalAdvance(text);
        // The paw, text and arrow are centred as one row. With a 100-wide text the row is 13 + 8 +
        // 100 + 8 + 11 = 140, starting 70 left of the centre.
        const double total = 13 + 8 + textWidth + 8 + 11;
        double x = r.center().x() - total / 2;
        Symbols::paint(p, QStringLiteral("pawprint.fill"), QRectF(x, r.center().y() - 6.5, 13, 13), kAdoptInk);
        x += 13 + 8;
        p.setFont(font);
        p.setPen(kAdoptInk);
        p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += textWidth + 8;
        Symbols::paint(p, QStringLiteral("arrow.right"), QRectF(x, r.center().y() - 5.5, 11, 11), kAdoptInk);
    });
    connect(m_adopt, &QAbstractButton::clicked, this,
            [this] { Q_EMIT adoptRequested(m_viewModel->selectedSpecies(), m_viewModel->nameToAdopt()); });
    return m_adopt;
}

// Recomputed in every updateTexts(), so the label follows the name as it is typed.
QString OnboardingView::adoptButtonText() const
{
    // Names what adoption will use: a name of only blanks adopts the species' default name.
    return L10n::adoptButton(m_viewModel->nameToAdopt(), m_language);
}

void OnboardingView::setLanguage(AppLanguage language)
{
    m_language = language;
    // The capsule slides to the new language; texts and colours update at once.
    m_segment->animateTo(language == AppLanguage::en ? 0.0 : 1.0);
    updateTexts();
    applyLook();
}

// Runs on each model change and each language change. It rewrites every text and sizes the shuffle
// button to fit its label.
void OnboardingView::updateTexts()
{
    const AppLanguage language = m_language;
    setWindowTitle(L10n::onboardingTitle(language));
    m_topBar->retranslate(language);
    m_title->setText(L10n::onboardingTitle(language));
    m_subtitle->setText(L10n::onboardingSubtitle(language));
    m_stage->retranslate();
    m_grid->retranslate(language);
    m_nameTitle->setText(L10n::nameYourCompanion(language));
    m_shuffle->setLabelText(L10n::randomizeNameButton(language));
    const QFontMetricsF shuffleMetrics(ThemeTokens::titleFont(10, Weight::bold));
    m_shuffle->setFixedSize(int(std::ceil(9 + 9.5 + 4 + shuffleMetrics.horizontalAdvance(m_shuffle->labelText()) + 9)),
                            int(std::ceil(shuffleMetrics.height() + 7)));
    m_nameField->setPlaceholderText(L10n::nameInputPlaceholder(language));
    // The clear button appears only while the model's name is not empty.
    m_clear->setVisible(!m_viewModel->petName().isEmpty());
    m_featureTitles[0]->setText(L10n::dragAndToss(language));
    m_featureTitles[1]->setText(L10n::menuBarIntegration(language));
    m_featureTitles[2]->setText(L10n::pomodoroFocusFeature(language));
    m_adopt->setLabelText(adoptButtonText());
    update();
}

void OnboardingView::applyLook()
{
    // Runs on every step of the theme spring, so each colour here follows the animation. It
    // finishes by making the stage rebuild its rig background.
    const QColor theme = themeColor();
    const QColor primary = ThemeTokens::primary(m_scheme);
    const QColor secondary = ThemeTokens::secondary(m_scheme);
    m_topBar->applyLook(primary, theme);
    WidgetKit::setTextColor(m_title, primary);
    WidgetKit::setTextColor(m_subtitle, secondary);
    WidgetKit::setTextColor(m_nameTitle, secondary);
    m_nameSymbol->setColor(secondary);
    m_pawSymbol->setColor(withOpacity(theme, 0.9));
    QPalette field = m_nameField->palette();
    // A transparent base lets the painted field row show through behind the text.
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, primary);
    field.setColor(QPalette::PlaceholderText, withOpacity(primary, 0.35));
    m_nameField->setPalette(field);
    for (std::size_t i = 0; i < m_featureTitles.size(); ++i) {
        WidgetKit::setTextColor(m_featureTitles[i], secondary);
        m_featureSymbols[i]->setColor(secondary);
    }
    m_stage->applyLook();
    update();
}

QRegion OnboardingView::cardShape()
{
    // Antialiasing is off because a mask pixel is either in or out; color1 marks the inside of the
    // rounded card.
    QBitmap bitmap(screenWidth, screenHeight);
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(0, 0, screenWidth, screenHeight), cornerRadius, cornerRadius);
    painter.end();
    return QRegion(bitmap);
}

void OnboardingView::setComposited(bool composited)
{
    // A composited window can show the card's corners through alpha; an uncomposited one is cut by
    // the mask, and the card is repainted with an opaque fill.
    m_composited = composited;
    applyWindowShape();
    applyLook();
}

void OnboardingView::applyWindowShape()
{
    // Only a top-level window has a shape of its own; embedded, the view leaves its mask alone.
    if (!isWindow())
        return;
    if (m_composited)
        clearMask();
    else
        setMask(cardShape());
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Applied again on each show, once the view is shown in its window.
    applyWindowShape();
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintCard(p);
}

// The rig on the hero stage also calls this with a painter shifted into the rig's coordinates, so
// the card's painting is wrapped in save() and restore() to leave that painter's state unchanged.
void OnboardingView::paintCard(QPainter& p) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0, 0, screenWidth, screenHeight);
    const GlassLayers layers = cardLayers(m_scheme);
    // Unblended, a half-covered edge pixel would show dark: opaque, the whole window is card and the
    // window's shape cuts the corners.
    if (!m_composited)
        p.fillRect(card, ThemeTokens::window(m_scheme));
    // Without compositing, the glass background is drawn opaque over the fill.
    paintGlassBackground(p, card, layers, !m_composited);

    // The species' glow, 28 % down the card.
    const bool dark = m_scheme == ColorScheme::dark;
    // The glow keeps its full colour out to 20 of its 260-point radius and is clipped to the
    // card's rounded shape.
    const QPointF centre(card.width() * 0.5, card.height() * 0.28);
    QRadialGradient glow(centre, 260);
    const QColor theme = themeColor();
    glow.setColorAt(0, withOpacity(theme, dark ? 0.2 : 0.12));
    glow.setColorAt(20.0 / 260.0, withOpacity(theme, dark ? 0.2 : 0.12));
    glow.setColorAt(1, withOpacity(theme, 0));
    p.fillPath(glassShape(card, cornerRadius), glow);

    // The adopt button's coloured shadow lies outside the button.
    p.setOpacity(1.0 - (1.0 - TactileButton::pressedOpacity) * m_adopt->pressAmount());
    // The shadow fades with the press: at pressAmount 0 it is at full opacity, at 1 it reaches
    // TactileButton::pressedOpacity.
    paintSoftShadow(p, QRectF(m_adopt->geometry()), 12, 10, withOpacity(kAdoptBottom, 0.4), QPointF(0, 4));
    p.setOpacity(1);

    paintGlassRim(p, card, layers);
    p.restore();
}

// Only left presses on a top-level window with a native handle start a move; other presses are
// ignored.
void OnboardingView::mousePressEvent(QMouseEvent* event)
{
    // A press on the background (no control took it) moves the window, as the window manager does.
    if (event->button() == Qt::LeftButton && isWindow() && windowHandle())
        windowHandle()->startSystemMove();
}
