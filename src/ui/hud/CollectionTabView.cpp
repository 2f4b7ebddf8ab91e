/*
 * Builds the Collection tab: a sub-tab bar above three panes (species browser, wardrobe,
 * mini-game), of which only the selected one is shown. Clicking a sub-tab only writes the choice
 * to the view model. The model's change signal comes back to showSubTab, which switches panes,
 * sets the trailing stretch and moves the bar's highlight through a spring animation. Species rows
 * are painted buttons whose painters read the pet's species at paint time, so a species change
 * only needs a repaint. Their tooltips are worked out on request in the event filter, using the
 * same layout the painter uses. restyle() passes the look's language and colours to every part,
 * the wardrobe and game included.
 */
#include "CollectionTabView.h"

#include "core/localization/L10n.h"
#include "core/models/PetSpecies.h"
#include "core/models/PetState.h"
#include "graphics/particles/ParticleManager.h"
#include "ui/hud/HUDHeaderView.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/MiniGameView.h"
#include "ui/hud/WardrobeView.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// Where the sparkles for a species pick are emitted.
const QPointF kParticlesPoint(60, 30);

// Shared by the row painter and the cut-text check, so both measure the name and description in
// the same font.
QFont speciesNameFont()
{
    return ThemeTokens::titleFont(11, Weight::semibold);
}

QFont speciesDescriptionFont()
{
    return ThemeTokens::bodyFont(8);
}

// Where a species row of `bounds` draws its parts, its badge saying `badge`.
struct SpeciesRowLayout
{
    QRectF icon;
    QRectF badge;
    QRectF name;
    QRectF description;
};

// Lays a row out inside a 7 px inset: a 24 px icon column, a badge on the right sized to its text
// plus 14, and the name over the description between them, ending 8 px before the badge. In a 300
// px row with a badge text 40 px wide, the badge is 54 px wide at x 239 and the text runs from x
// 39 for 192 px.
SpeciesRowLayout speciesRowLayout(const QRectF& bounds, const QString& badge)
{
    SpeciesRowLayout at;
    const QRectF inner = bounds.adjusted(7, 7, -7, -7);
    at.icon = QRectF(inner.x(), inner.y(), 24, inner.height());
    const double bw = QFontMetricsF(ThemeTokens::titleFont(9, Weight::bold)).horizontalAdvance(badge) + 14;
    at.badge = QRectF(inner.right() - bw, inner.center().y() - 8, bw, 16);
    const double textX = inner.x() + 32;
    const double textW = at.badge.x() - 8 - textX;
    at.name = QRectF(textX, inner.y() - 1, textW, inner.height() / 2 + 1);
    at.description = QRectF(textX, inner.center().y() + 1, textW, inner.height() / 2);
    return at;
}

} // namespace

CollectionTabView::CollectionTabView(PetState& pet, const CollectionTabSources& sources, const HUDLook& look,
                                     QWidget* parent)
    : HUDPage(look, parent), m_pet(pet), m_sources(sources), m_selected(sources.model.collectionSubTab()),
      m_slide(new SpringAnimation(0.22, 0.78, this))
{
    setObjectName(QStringLiteral("collectionTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_bar = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(WidgetKit::thinMaterial(m_look.scheme));
            p.drawPath(glassShape(r, 9));
            strokeInside(p, r, 9, ThemeTokens::specularGradient(r, m_look.scheme), 0.8);
            // The settled highlight sits on the selected button wherever the layout has put it.
            const QRectF pill = m_slide->state() == QAbstractAnimation::Running
                                    ? m_slide->value().toRectF()
                                    : QRectF(m_subTabs[std::size_t(m_selected)]->geometry());
            // A rect with no area draws no highlight.
            if (pill.isValid()) {
                p.setBrush(withOpacity(m_look.primary(), 0.12));
                p.drawPath(glassShape(pill, 7));
            }
        },
        this);
    m_bar->setObjectName(QStringLiteral("collectionSubTabs"));
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(4);
    // m_subTabs is indexed by the sub-tab's enum value.
    for (CollectionSubTab tab : allCollectionSubTabs) {
        auto* button = new TactileButton(m_bar);
        button->setObjectName(QStringLiteral("subTab_") + collectionSubTabRawValue(tab));
        button->setPreferredSize(QSize(90, 24));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setLabelPainter([this, tab, button](QPainter& p, const QRectF& r) {
            const bool selected = m_selected == tab;
            WidgetKit::drawText(p, r, button->labelText(),
                                ThemeTokens::titleFont(10, selected ? Weight::bold : Weight::medium),
                                selected ? m_look.primary() : m_look.secondary(), Qt::AlignCenter);
        });
        // The click does not change m_selected here. It goes through the model and comes back
        // through collectionSubTabChanged, so the model stays the one source of the selection.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { m_sources.model.setCollectionSubTab(tab); });
        m_subTabs[std::size_t(tab)] = button;
        bar->addWidget(button);
    }
    column->addWidget(m_bar);
    // Each animation step repaints the bar, whose painter reads the animated rect.
    connect(m_slide, &QVariantAnimation::valueChanged, m_bar, qOverload<>(&QWidget::update));

    m_species = buildSpeciesBrowser();
    column->addWidget(m_species);
    m_wardrobe = new WardrobeView(pet, sources.particles, look, this);
    column->addWidget(m_wardrobe, 1);
    m_game = new MiniGameView(pet, sources.timers, sources.random, look, this);
    column->addWidget(m_game);
    // Under the species and the game; the wardrobe takes this room itself.
    column->addStretch(1);

    // The switch animates only while the tab is visible; a hidden tab jumps straight to the new
    // highlight.
    connect(&sources.model, &HUDViewModel::collectionSubTabChanged, this,
            [this](CollectionSubTab tab) { showSubTab(tab, isVisible()); });
    connect(&pet, &PetState::speciesChanged, this, &CollectionTabView::showSpecies);
    // Sets the first pane and highlight from the model's sub-tab without animating.
    showSubTab(m_selected, false);
    restyle();
}

QWidget* CollectionTabView::buildSpeciesBrowser()
{
    auto* browser = new QWidget(this);
    browser->setObjectName(QStringLiteral("speciesBrowser"));
    auto* column = new QVBoxLayout(browser);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* current = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            WidgetKit::paintCard(p, r, 9, true, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 9, true, m_look.scheme);
        },
        browser);
    current->setObjectName(QStringLiteral("currentSpeciesCard"));
    auto* currentColumn = new QVBoxLayout(current);
    currentColumn->setContentsMargins(8, 8, 8, 8);
    currentColumn->setSpacing(2);
    m_currentName = WidgetKit::label("currentSpeciesName", ThemeTokens::titleFont(11, Weight::bold), current);
    WidgetKit::setTextColor(m_currentName, ThemeTokens::mint());
    currentColumn->addWidget(m_currentName);
    m_currentSubtitle = WidgetKit::label("currentSpeciesSubtitle", ThemeTokens::bodyFont(9), current);
    currentColumn->addWidget(m_currentSubtitle);
    column->addWidget(current);

    m_listHeading = WidgetKit::label("speciesHeading", ThemeTokens::titleFont(10, Weight::semibold), browser);
    m_listHeading->setContentsMargins(0, 2, 0, 0);
    column->addWidget(m_listHeading);

    auto* scroll = new QScrollArea(browser);
    // The list scrolls once its rows need more than 180 px.
    scroll->setMaximumHeight(180);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    for (PetSpecies species : kAllPetSpecies) {
        auto* row = new TactileButton(list);
        row->setObjectName(QStringLiteral("speciesRow_") + rawValue(species));
        row->setPreferredSize(QSize(300, 40));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Each repaint reads the pet's current species, so the active row's card, badge tint and
        // badge text follow the pet without any state of their own.
        row->setLabelPainter([this, species](QPainter& p, const QRectF& r) {
            const bool active = m_pet.species() == species;
            WidgetKit::paintCard(p, r, 8, active, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 8, active, m_look.scheme);
            const SpeciesRowLayout at = speciesRowLayout(r, speciesBadge(species));
            WidgetKit::drawText(p, at.icon, icon(species), ThemeTokens::bodyFont(18), m_look.primary(),
                                Qt::AlignCenter);
            const QColor tint = active ? ThemeTokens::mint() : ThemeTokens::accent();
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(tint, active ? 0.2 : 0.12));
            p.drawPath(glassShape(at.badge, 5));
            strokeInside(p, at.badge, 5, withOpacity(tint, active ? 0.4 : 0.3), 0.8);
            WidgetKit::drawText(p, at.badge, speciesBadge(species), ThemeTokens::titleFont(9, Weight::bold), tint,
                                Qt::AlignCenter);
            WidgetKit::drawText(p, at.name, L10n::displayName(species, m_look.language), speciesNameFont(),
                                m_look.primary(), Qt::AlignLeft | Qt::AlignBottom);
            WidgetKit::drawText(p, at.description, L10n::description(species, m_look.language),
                                speciesDescriptionFont(), m_look.secondary(), Qt::AlignLeft | Qt::AlignTop);
        });
        // Its tooltip holds what it shows cut, asked for as the pointer rests on it.
        row->installEventFilter(this);
        // Picking a species sets it and emits sparkles even when it is already the pet's species.
        connect(row, &QAbstractButton::clicked, this, [this, species] {
            m_pet.setSpecies(species);
            m_sources.particles.emitSparkles(kParticlesPoint);
        });
        // m_rows is indexed by the species' enum value, which eventFilter and cutSpeciesTexts rely
        // on.
        m_rows[std::size_t(species)] = row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    WidgetKit::setTransparentScroll(scroll, list);
    column->addWidget(scroll);
    return browser;
}

// The badge text is also used to size the badge, so a row's layout changes with its active state
// and the language.
QString CollectionTabView::speciesBadge(PetSpecies species) const
{
    return m_pet.species() == species ? L10n::speciesActive(m_look.language) : L10n::speciesSelect(m_look.language);
}

// Lists only the texts the row cuts at its current size, name before description. The list is
// empty when both fit.
QStringList CollectionTabView::cutSpeciesTexts(PetSpecies species) const
{
    const SpeciesRowLayout at = speciesRowLayout(QRectF(m_rows[std::size_t(species)]->rect()), speciesBadge(species));
    QStringList cut;
    const QString name = L10n::displayName(species, m_look.language);
    if (!WidgetKit::fits(name, speciesNameFont(), at.name.width()))
        cut << name;
    const QString description = L10n::description(species, m_look.language);
    if (!WidgetKit::fits(description, speciesDescriptionFont(), at.description.width()))
        cut << description;
    return cut;
}

// Only tooltip events are handled here. The matching row gets its tip from the texts cut at that
// moment, and returning false passes the event on to the row itself.
bool CollectionTabView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return HUDPage::eventFilter(watched, event);
    for (PetSpecies species : kAllPetSpecies) {
        TactileButton* row = m_rows[std::size_t(species)];
        if (watched != row)
            continue;
        // The row's texts as they are drawn now, in its size, language and badge.
        WidgetKit::setCutTextTip(*row, cutSpeciesTexts(species));
        break;
    }
    return false;
}

void CollectionTabView::showSubTab(CollectionSubTab tab, bool animated)
{
    m_selected = tab;
    // Hide before show, so a game leaving the screen stops before anything else starts.
    m_species->setVisible(false);
    m_wardrobe->setVisible(tab == CollectionSubTab::wardrobe);
    m_game->setVisible(tab == CollectionSubTab::game);
    m_species->setVisible(tab == CollectionSubTab::species);
    // The last item is the stretch added after the game. It gets 0 for the wardrobe, which has a
    // stretch of 1 of its own, and 1 otherwise, so the shorter panes stay at the top.
    auto* column = static_cast<QBoxLayout*>(layout());
    column->setStretch(column->count() - 1, tab == CollectionSubTab::wardrobe ? 0 : 1);
    // The target is the button's geometry in the bar, the same rect the bar's painter falls back
    // to once the animation stops.
    const QRectF target = m_subTabs[std::size_t(tab)]->geometry();
    if (animated)
        m_slide->animateTo(target);
    else
        m_slide->jumpTo(target);
    showSubTabBar();
}

void CollectionTabView::showSubTabBar()
{
    for (CollectionSubTab tab : allCollectionSubTabs) {
        TactileButton* button = m_subTabs[std::size_t(tab)];
        button->setLabelText(collectionSubTabTitle(tab, m_look.language));
        button->setIsSelected(tab == m_selected);
        button->update();
    }
    // When no slide is running, snaps the animation's value to the selected button, whose geometry
    // may have changed since the last jump.
    if (m_slide->state() != QAbstractAnimation::Running)
        m_slide->jumpTo(QRectF(m_subTabs[std::size_t(m_selected)]->geometry()));
    m_bar->update();
}

void CollectionTabView::showSpecies()
{
    const PetSpecies species = m_pet.species();
    // The current card shows the species icon, a space and the localized name.
    WidgetKit::setText(m_currentName, icon(species) + QLatin1Char(' ') + L10n::displayName(species, m_look.language));
    // Each row's badge and card say whether it is the pet's species.
    for (TactileButton* row : m_rows)
        row->update();
}

void CollectionTabView::restyle()
{
    showSubTabBar();
    showSpecies();
    WidgetKit::setText(m_currentSubtitle, L10n::currentSpeciesSubtitle(m_look.language));
    WidgetKit::setTextColor(m_currentSubtitle, m_look.secondary());
    WidgetKit::setText(m_listHeading, L10n::puppetMascotsHeading(m_look.language));
    WidgetKit::setTextColor(m_listHeading, m_look.secondary());
    for (PetSpecies s : kAllPetSpecies) {
        m_rows[std::size_t(s)]->setLabelText(L10n::displayName(s, m_look.language));
        m_rows[std::size_t(s)]->update();
    }
    // The wardrobe and the game are brought in line with the look too, the game through refresh().
    m_wardrobe->restyle();
    m_game->refresh();
}
