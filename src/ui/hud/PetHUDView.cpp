/*
 * Builds the HUD card: header, tab dock, divider and a scroll area holding one page per tab. Pages
 * are created lazily in buildPage, inserted before the column's trailing stretch and kept in
 * m_pages by tab index. showTab, driven by the view model's selectedTabChanged, hides every other
 * page before showing the chosen one. Language and appearance changes update m_look in place and
 * restyle the header, dock and every built page.
 */
#include "PetHUDView.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/Appearance.h"
#include "ui/hud/CareTabView.h"
#include "ui/hud/CollectionTabView.h"
#include "ui/hud/FocusTabView.h"
#include "ui/hud/HUDHeaderView.h"
#include "ui/hud/SettingsTabView.h"
#include "ui/widgets/BackdropWidget.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/WidgetKit.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

using ThemeTokens::withOpacity;

namespace {

// Corner radius of the card's glass and its rim.
constexpr double kCardRadius = 22;

} // namespace

PetHUDView::PetHUDView(PetState& pet, const HUDSources& sources, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_pet(pet), m_sources(sources), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("petHUD"));
    setFixedSize(panelWidth, panelHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    // The look is filled before any child is built, so each child starts in the current scheme and
    // language.
    m_look.scheme = colorScheme(sources.appearance.isDark());
    m_look.language = sources.localization.currentLanguage();

    m_card = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            const bool dark = m_look.isDark();
            GlassLayers layers;
            layers.cornerRadius = kCardRadius;
            layers.tint = withOpacity(Qt::white, dark ? 0.04 : 0.38);
            layers.base = withOpacity(ThemeTokens::window(m_look.scheme), materialOpacity(GlassMaterial::ultraThin));
            layers.rim = ThemeTokens::specularStops(m_look.scheme);
            layers.rimWidth = 1;
            layers.shadowColor = withOpacity(Qt::black, dark ? 0.35 : 0.16);
            layers.shadowRadius = 14;
            layers.shadowOffset = QPointF(0, 7);
            paintGlassBackground(p, r, layers, m_look.opaque);
            paintGlassRim(p, r, layers);
        },
        this);
    m_card->setObjectName(QStringLiteral("hudCard"));
    m_card->setFixedWidth(cardWidth);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    m_header = new HUDHeaderView(pet, sources.puppets, m_look, m_onClose, m_card);
    column->addWidget(m_header);
    m_dock = new HUDTabDock(sources.model, m_look, m_card);
    column->addWidget(m_dock);
    auto* divider = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) { p.fillRect(r, withOpacity(m_look.primary(), 0.35 * 0.3)); }, m_card);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("hudScroll"));
    m_scroll->setFixedHeight(scrollHeight);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("hudTabContent"));
    m_pageColumn = new QVBoxLayout(content);
    m_pageColumn->setContentsMargins(2, 0, 2, 6);
    m_pageColumn->setSpacing(0);
    // This trailing stretch is always the last item; pages are inserted before it.
    m_pageColumn->addStretch(1);
    WidgetKit::setTransparentScroll(m_scroll, content);
    column->addWidget(m_scroll);

    connect(&sources.model, &HUDViewModel::selectedTabChanged, this, &PetHUDView::showTab);
    connect(&sources.localization, &LocalizationManager::currentLanguageChanged, this, [this](AppLanguage language) {
        m_look.language = language;
        restyleAll();
    });
    connect(&sources.appearance, &Appearance::isDarkChanged, this, [this](bool dark) {
        m_look.scheme = colorScheme(dark);
        restyleAll();
    });

    // Only the selected tab's page is built now; the others wait for their first showing.
    showTab(sources.model.selectedTab());
    placeCard();
}

PetHUDView::~PetHUDView() = default;

void PetHUDView::appear()
{
    m_sources.model.setPetNameInput(m_pet.name());
}

void PetHUDView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system re-exposing the panel and do not reset the
    // name field.
    if (!event->spontaneous())
        appear();
}

QRect PetHUDView::cardRect() const
{
    return m_card->geometry();
}

void PetHUDView::setOpaque(bool opaque)
{
    // The same value changes nothing, so no repaint is requested.
    if (m_look.opaque == opaque)
        return;
    m_look.opaque = opaque;
    BackdropWidget::repaintForNewLook(m_card);
}

void PetHUDView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void PetHUDView::placeCard()
{
    const int height = m_card->sizeHint().height();
    // Centres the card: 364 wide minus 340 gives x 12; a 500-high card in 556 gives y 28.
    const QRect rect((width() - cardWidth) / 2, (this->height() - height) / 2, cardWidth, height);
    // cardRectChanged is emitted only when the geometry really moves.
    if (rect == m_card->geometry())
        return;
    m_card->setGeometry(rect);
    Q_EMIT cardRectChanged(rect);
}

void PetHUDView::showTab(HUDTab tab)
{
    HUDPage* shown = buildPage(tab);
    // Hide before show, so a page leaving the screen stops what it runs before the next one starts.
    for (HUDPage* page : m_pages) {
        if (page && page != shown)
            page->setVisible(false);
    }
    shown->setVisible(true);
    // The collection fills the tab's height (its wardrobe scrolls in it); the other pages stand at the top.
    const bool fills = tab == HUDTab::custom;
    m_pageColumn->setStretchFactor(shown, fills ? 1 : 0);
    // The stretch moves between the page and the trailing spacer, so only the collection grows to
    // fill the height.
    m_pageColumn->setStretch(m_pageColumn->count() - 1, fills ? 0 : 1);
    // Each tab switch starts scrolled to the top.
    m_scroll->verticalScrollBar()->setValue(0);
}

HUDPage* PetHUDView::buildPage(HUDTab tab)
{
    // A reference to the array slot, so the switch below stores the new page in place.
    HUDPage*& page = m_pages[std::size_t(tab)];
    if (page)
        return page;
    const HUDSources& s = m_sources;
    QWidget* content = m_scroll->widget();
    switch (tab) {
    case HUDTab::care:
        page = new CareTabView(m_pet, {s.movement, s.particles, s.wellness, s.wellnessPrompts, s.stretch}, m_look,
                               m_onClose, content);
        break;
    case HUDTab::focus:
        page = new FocusTabView(
            {s.pomodoro, s.model, s.breathing, s.calendar, s.summary, m_pet, s.meetingLinks, s.clock}, m_look, content);
        break;
    case HUDTab::custom:
        page = new CollectionTabView(m_pet, {s.model, s.particles, s.timers, s.random}, m_look, content);
        break;
    case HUDTab::settings:
        page = new SettingsTabView({m_pet, s.model, s.storage, s.calendar, s.launchAtLogin, s.sound, s.localization,
                                    s.appearance, s.onAdoptAgain, s.hasTray},
                                   m_look, content);
        break;
    }
    // Hidden before the layout takes it, which would otherwise show it on its own.
    page->setVisible(false);
    m_pageColumn->insertWidget(m_pageColumn->count() - 1, page);
    // Emitted before the page is shown, so listeners can reach its widgets first.
    Q_EMIT pageBuilt(tab);
    return page;
}

void PetHUDView::restyleAll()
{
    m_header->restyle();
    m_dock->refresh();
    // Never-built slots stay null and are skipped; they take the current look when first built.
    for (HUDPage* page : m_pages) {
        if (page)
            page->restyle();
    }
    update();
}
