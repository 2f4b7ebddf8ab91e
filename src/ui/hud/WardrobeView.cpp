/*
 * Shows the accessory shop: a header with a title and an unequip button, over a scrolling
 * two-column grid with one card per catalog item. Each card holds its item, the pet and the shared
 * look. Its refresh uses wardrobeCardState to choose between the equipped badge, a wear button and
 * a buy button. showItems refreshes every card; it runs on the pet's coin, equip and unlock
 * announcements and at the end of restyle. Clicking wear or buy changes the pet, and the pet's
 * announcement then updates the cards, while successful equips and purchases emit sparkles at one
 * fixed point.
 */
#include "WardrobeView.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "core/models/Wardrobe.h"
#include "graphics/particles/ParticleManager.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"
#include "ui/theme/TextFit.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// Sparkles from wearing or buying start at this point, the same for every card.
const QPointF kParticlesPoint(60, 30);

} // namespace

// One accessory's card: its icon in a well and its name over the equipped badge, the wear button or the buy
// button, whichever the pet's state calls for.
class WardrobeView::Card : public PaintedWidget
{
public:
    // The item is copied into the card. The pet, the look and the particles are held or captured
    // by reference and must outlive it.
    Card(const AccessoryItem& item, PetState& pet, ParticleManager& particles, const HUDLook& look, QWidget* parent)
        : PaintedWidget(parent), m_item(item), m_pet(pet), m_look(look)
    {
        setPainter([this](QPainter& p, const QRectF& r) {
            // The card is highlighted when m_equipped, which refresh sets, is true.
            WidgetKit::paintCard(p, r, 11, m_equipped, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 11, m_equipped, m_look.scheme);
        });
        setObjectName(QStringLiteral("wardrobeCard_") + item.id);
        auto* body = new QVBoxLayout(this);
        body->setContentsMargins(8, 8, 8, 8);
        body->setSpacing(6);
        body->addWidget(buildIcon(), 0, Qt::AlignHCenter);
        m_name = WidgetKit::label("wardrobeName", ThemeTokens::titleFont(11, Weight::semibold), this);
        m_name->setAlignment(Qt::AlignCenter);
        body->addWidget(m_name);
        body->addWidget(buildBadge(), 0, Qt::AlignHCenter);
        m_wear = buildWear();
        // Wear only sets the equipped id. The card changes when equippedAccessoryIdChanged reaches
        // showItems.
        connect(m_wear, &QAbstractButton::clicked, this, [this, &particles] {
            m_pet.setEquippedAccessoryId(m_item.id);
            particles.emitSparkles(kParticlesPoint);
        });
        body->addWidget(m_wear);
        m_buy = buildBuy();
        connect(m_buy, &QAbstractButton::clicked, this, [this, &particles] {
            // Sparkles appear only when buyAccessory reports that the purchase went through.
            if (m_pet.buyAccessory(m_item))
                particles.emitSparkles(kParticlesPoint);
        });
        body->addWidget(m_buy);
    }

    // Rebuilds the card's look from the pet each time. The badge, wear and buy widgets each match
    // a different state, so at most one of them is shown.
    void refresh()
    {
        const WardrobeCardState state = wardrobeCardState(m_pet, m_item);
        m_equipped = state == WardrobeCardState::equipped;
        const QString name = L10n::displayName(m_item, m_look.language);
        // The name is elided to 120 pixels in the label's own font, so long names do not widen the
        // column.
        WidgetKit::setText(m_name, TextFit::elided(QFontMetricsF(m_name->font()), name, 120));
        WidgetKit::setTextColor(m_name, m_look.primary());
        WidgetKit::setText(m_badgeText, L10n::equipped(m_look.language));
        m_badge->setVisible(state == WardrobeCardState::equipped);
        m_wear->setVisible(state == WardrobeCardState::owned);
        m_wear->setLabelText(L10n::wearItem(m_look.language));
        m_buy->setVisible(state == WardrobeCardState::forSale);
        // Buy is disabled while the pet cannot afford the item. Its painter reads isEnabled to
        // grey out the fill and the price.
        m_buy->setEnabled(canAfford(m_pet, m_item));
        m_buy->setLabelText(L10n::wardrobePrice(m_item.cost, m_look.language));
        update();
        m_wear->update();
        m_buy->update();
    }

private:
    QWidget* buildIcon()
    {
        auto* well = new PaintedWidget(
            [this](QPainter& p, const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(WidgetKit::thinMaterial(m_look.scheme));
                p.drawEllipse(r);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QBrush(ThemeTokens::specularGradient(r, m_look.scheme)), 0.8));
                p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
            },
            this);
        well->setFixedSize(44, 44);
        auto* emoji =
            WidgetKit::label("wardrobeIcon", ThemeTokens::fontForText(m_item.icon, ThemeTokens::bodyFont(26)), well);
        emoji->setText(m_item.icon);
        emoji->setAlignment(Qt::AlignCenter);
        // The emoji label is placed over the 44x44 well by fixed geometry, not by a layout.
        emoji->setGeometry(0, 0, 44, 44);
        return well;
    }

    QWidget* buildBadge()
    {
        m_badge = new PaintedWidget(
            [this](QPainter& p, const QRectF& r) {
                WidgetKit::paintTintedCapsule(p, r, ThemeTokens::mint(), m_look.isDark() ? 0.22 : 0.16, 0.4);
            },
            this);
        m_badge->setObjectName(QStringLiteral("equippedBadge"));
        auto* badgeRow = new QHBoxLayout(m_badge);
        badgeRow->setContentsMargins(8, 3, 8, 3);
        badgeRow->setSpacing(3);
        auto* check = new SymbolView(QStringLiteral("checkmark"), 9, m_badge);
        check->setColor(ThemeTokens::mint());
        badgeRow->addWidget(check);
        m_badgeText = WidgetKit::label("equippedText", ThemeTokens::titleFont(10, Weight::bold), m_badge);
        WidgetKit::setTextColor(m_badgeText, ThemeTokens::mint());
        badgeRow->addWidget(m_badgeText);
        return m_badge;
    }

    TactileButton* buildWear()
    {
        auto* wear = new TactileButton(this);
        wear->setObjectName(QStringLiteral("wearButton"));
        wear->setPreferredSize(QSize(100, 21));
        wear->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        wear->setLabelPainter([this, wear](QPainter& p, const QRectF& r) {
            const QColor accent = ThemeTokens::accent();
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(accent, m_look.isDark() ? 0.25 : 0.15));
            p.drawPath(glassShape(r, 6));
            strokeInside(p, r, 6, withOpacity(accent, 0.35), 0.8);
            WidgetKit::drawText(p, r, wear->labelText(), ThemeTokens::titleFont(10, Weight::bold), accent,
                                Qt::AlignCenter);
        });
        return wear;
    }

    TactileButton* buildBuy()
    {
        auto* buy = new TactileButton(this);
        buy->setObjectName(QStringLiteral("buyButton"));
        buy->setPreferredSize(QSize(100, 21));
        buy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buy->setLabelPainter([this, buy](QPainter& p, const QRectF& r) {
            const bool affordable = buy->isEnabled();
            const QColor amber = ThemeTokens::amber();
            p.setPen(Qt::NoPen);
            p.setBrush(affordable ? withOpacity(amber, m_look.isDark() ? 0.22 : 0.16) : withOpacity(Qt::gray, 0.1));
            p.drawPath(glassShape(r, 6));
            if (affordable)
                strokeInside(p, r, 6, withOpacity(amber, 0.35), 0.8);
            const QFont font = ThemeTokens::monoFont(10, Weight::bold);
            const QString text = buy->labelText();
            // The price block is the 8-pixel coin, a 3-pixel gap and the text, centred as one. The
            // text rect starts 11 pixels after the coin's left edge.
            const double w = 8 + 3 + QFontMetricsF(font).horizontalAdvance(text);
            const double x = r.center().x() - w / 2;
            Symbols::paint(p, QStringLiteral("circle.circle.fill"), QRectF(x, r.center().y() - 4, 8, 8), amber);
            WidgetKit::drawText(p, QRectF(x + 11, r.y(), w - 10, r.height()), text, font,
                                affordable ? amber : m_look.secondary());
        });
        return buy;
    }

    const AccessoryItem m_item;
    PetState& m_pet;
    const HUDLook& m_look;
    QLabel* m_name = nullptr;
    PaintedWidget* m_badge = nullptr;
    QLabel* m_badgeText = nullptr;
    TactileButton* m_wear = nullptr;
    TactileButton* m_buy = nullptr;
    bool m_equipped = false;
};

WardrobeView::WardrobeView(PetState& pet, ParticleManager& particles, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_pet(pet), m_look(look)
{
    setObjectName(QStringLiteral("wardrobe"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(8);
    column->addLayout(buildHeader());

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("wardrobeScroll"));
    // The grid takes the height the tab leaves it.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* gridHost = new QWidget;
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const auto& catalog = AccessoryItem::catalog();
    m_cards.reserve(catalog.size());
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        auto* card = new Card(catalog[i], pet, particles, look, gridHost);
        // Item i goes to row i / 2 and column i % 2. With five items, rows 0 to 2 are used, and
        // the fifth item sits alone in column 0.
        grid->addWidget(card, int(i / 2), int(i % 2));
        m_cards.push_back(card);
    }
    // The row after the last card row takes the spare height, keeping the cards at the top. With
    // five items, (5 + 1) / 2 = 3, so row 3 stretches.
    grid->setRowStretch(int((catalog.size() + 1) / 2), 1);
    WidgetKit::setTransparentScroll(scroll, gridHost);
    column->addWidget(scroll, 1);

    connect(&pet, &PetState::coinsChanged, this, &WardrobeView::showItems);
    connect(&pet, &PetState::equippedAccessoryIdChanged, this, &WardrobeView::showItems);
    connect(&pet, &PetState::unlockedAccessoryIdsChanged, this, &WardrobeView::showItems);
    // restyle ends with showItems, so the cards are filled before the first announcement arrives.
    restyle();
}

QLayout* WardrobeView::buildHeader()
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    m_shirt = new SymbolView(QStringLiteral("tshirt.fill"), 12, this);
    header->addWidget(m_shirt);
    m_title = WidgetKit::label("wardrobeTitle", ThemeTokens::titleFont(11, Weight::bold), this);
    header->addWidget(m_title);
    header->addStretch(1);
    m_unequip = new TactileButton(this);
    m_unequip->setObjectName(QStringLiteral("unequipButton"));
    m_unequip->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor crimson = ThemeTokens::crimson();
        WidgetKit::paintTintedCapsule(p, r, crimson, 0.14, 0.35);
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), QRectF(r.x() + 7, r.center().y() - 4.5, 9, 9), crimson);
        WidgetKit::drawText(p, r.adjusted(19, 0, -4, 0), m_unequip->labelText(),
                            ThemeTokens::bodyFont(9, Weight::semibold), crimson);
    });
    connect(m_unequip, &QAbstractButton::clicked, this, [this] { m_pet.unequipAccessory(); });
    header->addWidget(m_unequip);
    return header;
}

void WardrobeView::restyle()
{
    m_shirt->setColor(m_look.primary());
    WidgetKit::setText(m_title, L10n::wardrobeTitle(m_look.language));
    WidgetKit::setTextColor(m_title, m_look.primary());
    const QString unequip = L10n::unequipItem(m_look.language);
    m_unequip->setLabelText(unequip);
    // The width is 19 pixels for the icon area, plus the text, plus 7 pixels of trailing margin,
    // rounded up. The height is fixed at 18.
    m_unequip->setFixedSize(
        int(std::ceil(19 + QFontMetricsF(ThemeTokens::bodyFont(9, Weight::semibold)).horizontalAdvance(unequip) + 7)),
        18);
    showItems();
}

void WardrobeView::showItems()
{
    // The unequip button is shown unless the equipped id is the literal "none".
    m_unequip->setVisible(m_pet.equippedAccessoryId() != QStringLiteral("none"));
    for (Card* card : m_cards)
        card->refresh();
}
