#include "WardrobeView.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "core/models/Wardrobe.h"
#include "graphics/particles/ParticleManager.h"
#include "ui/hud/HUDKit.h"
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

const QPointF kParticlesPoint(60, 30);

} // namespace

WardrobeView::WardrobeView(PetState& pet, ParticleManager& particles, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_pet(pet), m_particles(particles), m_look(look)
{
    setObjectName(QStringLiteral("wardrobe"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    m_shirt = new SymbolView(QStringLiteral("tshirt.fill"), 12, this);
    header->addWidget(m_shirt);
    m_title = HUDKit::label("wardrobeTitle", ThemeTokens::titleFont(11, Weight::bold), this);
    header->addWidget(m_title);
    header->addStretch(1);
    m_unequip = new TactileButton(this);
    m_unequip->setObjectName(QStringLiteral("unequipButton"));
    m_unequip->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor crimson = ThemeTokens::crimson();
        HUDKit::paintTintedCapsule(p, r, crimson, 0.14, 0.35);
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), QRectF(r.x() + 7, r.center().y() - 4.5, 9, 9), crimson);
        HUDKit::drawText(p, r.adjusted(19, 0, -4, 0), m_unequip->labelText(),
                         ThemeTokens::bodyFont(9, Weight::semibold), crimson);
    });
    connect(m_unequip, &QAbstractButton::clicked, this, [this] { m_pet.unequipAccessory(); });
    header->addWidget(m_unequip);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("wardrobeScroll"));
    scroll->setFixedHeight(230);
    auto* gridHost = new QWidget;
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const auto& catalog = AccessoryItem::catalog();
    m_cards.reserve(catalog.size());
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        const AccessoryItem item = catalog[i];
        Card card{};
        const std::size_t index = i;
        card.frame = new PaintedWidget(
            [this, index](QPainter& p, const QRectF& r) {
                const bool on = m_cards[index].equipped;
                HUDKit::paintCard(p, r, 11, on, m_look);
                HUDKit::paintCardRim(p, r, 11, on, m_look);
            },
            gridHost);
        card.frame->setObjectName(QStringLiteral("wardrobeCard_") + item.id);
        auto* body = new QVBoxLayout(card.frame);
        body->setContentsMargins(8, 8, 8, 8);
        body->setSpacing(6);
        auto* well = new PaintedWidget(
            [this](QPainter& p, const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(HUDKit::thinMaterial(m_look));
                p.drawEllipse(r);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QBrush(ThemeTokens::specularGradient(r, m_look.scheme)), 0.8));
                p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
            },
            card.frame);
        well->setFixedSize(44, 44);
        auto* emoji =
            HUDKit::label("wardrobeIcon", ThemeTokens::fontForText(item.icon, ThemeTokens::bodyFont(26)), well);
        emoji->setText(item.icon);
        emoji->setAlignment(Qt::AlignCenter);
        emoji->setGeometry(0, 0, 44, 44);
        body->addWidget(well, 0, Qt::AlignHCenter);
        card.name = HUDKit::label("wardrobeName", ThemeTokens::titleFont(11, Weight::semibold), card.frame);
        card.name->setAlignment(Qt::AlignCenter);
        body->addWidget(card.name);

        card.badge = new PaintedWidget(
            [this](QPainter& p, const QRectF& r) {
                HUDKit::paintTintedCapsule(p, r, ThemeTokens::mint(), m_look.isDark() ? 0.22 : 0.16, 0.4);
            },
            card.frame);
        card.badge->setObjectName(QStringLiteral("equippedBadge"));
        auto* badgeRow = new QHBoxLayout(card.badge);
        badgeRow->setContentsMargins(8, 3, 8, 3);
        badgeRow->setSpacing(3);
        auto* check = new SymbolView(QStringLiteral("checkmark"), 9, card.badge);
        check->setColor(ThemeTokens::mint());
        badgeRow->addWidget(check);
        card.badgeText = HUDKit::label("equippedText", ThemeTokens::titleFont(10, Weight::bold), card.badge);
        HUDKit::setTextColor(card.badgeText, ThemeTokens::mint());
        badgeRow->addWidget(card.badgeText);
        body->addWidget(card.badge, 0, Qt::AlignHCenter);

        card.wear = new TactileButton(card.frame);
        card.wear->setObjectName(QStringLiteral("wearButton"));
        card.wear->setPreferredSize(QSize(100, 21));
        card.wear->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        card.wear->setLabelPainter([this, wear = card.wear](QPainter& p, const QRectF& r) {
            const QColor accent = ThemeTokens::accent();
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(accent, m_look.isDark() ? 0.25 : 0.15));
            p.drawPath(glassShape(r, 6));
            strokeInside(p, r, 6, withOpacity(accent, 0.35), 0.8);
            HUDKit::drawText(p, r, wear->labelText(), ThemeTokens::titleFont(10, Weight::bold), accent,
                             Qt::AlignCenter);
        });
        connect(card.wear, &QAbstractButton::clicked, this, [this, id = item.id] {
            m_pet.setEquippedAccessoryId(id);
            m_particles.emitSparkles(kParticlesPoint);
        });
        body->addWidget(card.wear);

        card.buy = new TactileButton(card.frame);
        card.buy->setObjectName(QStringLiteral("buyButton"));
        card.buy->setPreferredSize(QSize(100, 21));
        card.buy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        card.buy->setLabelPainter([this, buy = card.buy](QPainter& p, const QRectF& r) {
            const bool affordable = buy->isEnabled();
            const QColor amber = ThemeTokens::amber();
            p.setPen(Qt::NoPen);
            p.setBrush(affordable ? withOpacity(amber, m_look.isDark() ? 0.22 : 0.16) : withOpacity(Qt::gray, 0.1));
            p.drawPath(glassShape(r, 6));
            if (affordable)
                strokeInside(p, r, 6, withOpacity(amber, 0.35), 0.8);
            const QFont font = ThemeTokens::monoFont(10, Weight::bold);
            const QString text = buy->labelText();
            const double w = 8 + 3 + QFontMetricsF(font).horizontalAdvance(text);
            const double x = r.center().x() - w / 2;
            Symbols::paint(p, QStringLiteral("circle.circle.fill"), QRectF(x, r.center().y() - 4, 8, 8), amber);
            HUDKit::drawText(p, QRectF(x + 11, r.y(), w - 10, r.height()), text, font,
                             affordable ? amber : m_look.secondary());
        });
        connect(card.buy, &QAbstractButton::clicked, this, [this, item] {
            if (m_pet.buyAccessory(item))
                m_particles.emitSparkles(kParticlesPoint);
        });
        body->addWidget(card.buy);
        grid->addWidget(card.frame, int(i / 2), int(i % 2));
        m_cards.push_back(card);
    }
    grid->setRowStretch(int((catalog.size() + 1) / 2), 1);
    HUDKit::setTransparentScroll(scroll, gridHost);
    column->addWidget(scroll);
    refresh();
}

void WardrobeView::refresh()
{
    m_shirt->setColor(m_look.primary());
    HUDKit::setText(m_title, m_look.pick("Wardrobe & Gear", "Lemari Aksesoris"));
    HUDKit::setTextColor(m_title, m_look.primary());
    const QString unequip = m_look.pick("Unequip", "Lepas");
    m_unequip->setLabelText(unequip);
    m_unequip->setFixedSize(
        int(std::ceil(19 + QFontMetricsF(ThemeTokens::bodyFont(9, Weight::semibold)).horizontalAdvance(unequip) + 7)),
        18);
    m_unequip->setVisible(m_pet.equippedAccessoryId() != QStringLiteral("none"));

    const auto& catalog = AccessoryItem::catalog();
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        const AccessoryItem& item = catalog[i];
        Card& card = m_cards[i];
        const WardrobeCardState state = wardrobeCardState(m_pet, item);
        card.equipped = state == WardrobeCardState::equipped;
        const QString name = item.displayName(m_look.language);
        HUDKit::setText(card.name, TextFit::elided(QFontMetricsF(card.name->font()), name, 120));
        HUDKit::setTextColor(card.name, m_look.primary());
        HUDKit::setText(card.badgeText, L10n::equipped(m_look.language));
        card.badge->setVisible(state == WardrobeCardState::equipped);
        card.wear->setVisible(state == WardrobeCardState::owned);
        card.wear->setLabelText(L10n::wearItem(m_look.language));
        card.buy->setVisible(state == WardrobeCardState::forSale);
        card.buy->setEnabled(canAfford(m_pet, item));
        card.buy->setLabelText(QString::number(item.cost) + m_look.pick(" Coins", " Koin"));
        card.frame->update();
        card.wear->update();
        card.buy->update();
    }
}
