/*
 * Builds the Care tab as a column of five parts, each a painted widget or button whose painter
 * reads this view's fields at paint time. The constructor connects the pet's need and coin signals
 * and the wellness tracker's changed signal to the show* methods, each of which refreshes one part
 * and asks for a repaint. It then calls restyle(), which sets every text for the look's language
 * and runs each show* method once. Need rows, food cells and wellness cards are kept in build
 * order, and the parallel lists in restyle() and the show* methods use the same order: needs as
 * hunger, happiness, energy; foods in catalog order; cards as stand, water, eyes, stretch. Buttons
 * act on the pet or on the engines in the sources, and the prompts that appear outside the HUD
 * close it first.
 */
#include "CareTabView.h"

#include "core/localization/L10n.h"
#include "core/models/FoodItem.h"
#include "core/models/PetState.h"
#include "engine/MovementEngine.h"
#include "engine/StretchEngine.h"
#include "engine/WellnessPrompts.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// Where the pat hearts and the food particles are emitted; both buttons pass it to the particle
// manager as it is.
const QPointF kParticlesPoint(60, 30);

// The platform's named system colours the wellness cards use.
const QColor kSystemCyan = QColor(50, 173, 230);
const QColor kSystemBlue = QColor(10, 132, 255);
const QColor kSystemIndigo = QColor(94, 92, 230);
const QColor kSystemGreen = QColor(48, 209, 88);

// How one mood is drawn in the mood row: a symbol name, the colour for its symbol and its text,
// and the function that gives the localized text for the look's language each time the mood is
// shown.
struct MoodLook
{
    const char* symbol;
    QColor color;
    QString (*text)(AppLanguage);
};

// Any value other than pouting or sleepy, cheerful included, falls out of the switch to the
// cheerful look.
MoodLook moodLook(CareMood mood)
{
    switch (mood) {
    case CareMood::pouting:
        return {"exclamationmark.circle.fill", ThemeTokens::crimson(), &L10n::moodPouting};
    case CareMood::sleepy:
        return {"moon.zzz.fill", ThemeTokens::amber(), &L10n::moodSleepy};
    case CareMood::cheerful:
        break;
    }
    return {"sparkle", ThemeTokens::mint(), &L10n::moodCheerful};
}

// Formats a number as a whole count truncated toward zero: 72.9 gives "72", -3.7 gives "-3", and
// NaN or infinity gives "0". Clamping to ±9e15 before the cast keeps the value inside qint64, so
// 1e20 prints as 9000000000000000.
QString whole(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(qint64(std::trunc(std::clamp(value, -9.0e15, 9.0e15))));
}

} // namespace

// The checks run in order, so a pet that is both pouting and exhausted reads as pouting.
CareMood careMood(const PetState& pet)
{
    if (pet.isPouting())
        return CareMood::pouting;
    if (pet.isExhausted())
        return CareMood::sleepy;
    return CareMood::cheerful;
}

// For example, 99.99 gives "99%", while the row's bar still draws the unrounded value.
QString CareTabView::percentText(double value)
{
    return whole(value) + QLatin1Char('%');
}

CareTabView::CareTabView(PetState& pet, const CareTabSources& sources, const HUDLook& look,
                         std::function<void()> onClose, QWidget* parent)
    : HUDPage(look, parent), m_pet(pet), m_sources(sources), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("careTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildMoodRow());
    column->addWidget(buildNeeds());
    column->addWidget(buildPat());
    column->addWidget(buildFeed());
    column->addWidget(buildWellness());

    // Hooks one need signal to its row. The signal's value is ignored because showNeed reads the
    // pet again, and the mood row is refreshed on every need change as well. The index must match
    // the slot buildNeeds filled for that need and the order of values in showNeed.
    const auto follow = [this](void (PetState::*need)(double), std::size_t index) {
        connect(&m_pet, need, this, [this, index] {
            showNeed(index);
            showMood();
        });
    };
    follow(&PetState::hungerChanged, 0);
    follow(&PetState::happinessChanged, 1);
    follow(&PetState::energyChanged, 2);
    // The coins decide which food cells are enabled.
    connect(&pet, &PetState::coinsChanged, this, &CareTabView::showAffordable);
    connect(&sources.wellness, &WellnessTracker::changed, this, &CareTabView::showWellness);
    // Fills in every text, value and enabled state, so it needs all parts built and runs last.
    restyle();
}

QWidget* CareTabView::buildMoodRow()
{
    m_moodRow = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            WidgetKit::paintCard(p, r, 10, false, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 10, false, m_look.scheme);
        },
        this);
    m_moodRow->setObjectName(QStringLiteral("moodRow"));
    auto* row = new QHBoxLayout(m_moodRow);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(6);
    // One symbol view per mood, only the current one shown.
    for (CareMood mood : {CareMood::pouting, CareMood::sleepy, CareMood::cheerful}) {
        const MoodLook look = moodLook(mood);
        auto* symbol = new SymbolView(QString::fromLatin1(look.symbol), 11, m_moodRow);
        symbol->setObjectName(QStringLiteral("moodSymbol_") + QString::fromLatin1(look.symbol));
        symbol->setColor(look.color);
        // Stored by the enum's value rather than by loop order, so showMood can show the symbol
        // whose index equals the current mood.
        m_moodSymbols[std::size_t(mood)] = symbol;
        row->addWidget(symbol);
    }
    m_moodText = WidgetKit::label("moodText", ThemeTokens::bodyFont(11, Weight::medium), m_moodRow);
    row->addWidget(m_moodText);
    row->addStretch(1);
    m_moodCaption = WidgetKit::label("moodCaption", ThemeTokens::bodyFont(10, Weight::regular), m_moodRow);
    row->addWidget(m_moodCaption);
    return m_moodRow;
}

// Builds one need row (symbol, label, bar, percent) and appends it to `parent`'s layout, which
// must already be a QVBoxLayout because the cast below is unchecked. The returned row must be
// stored in m_needs before the next call, since each row's index comes from which slots are still
// empty.
CareTabView::NeedRow CareTabView::makeNeedRow(QWidget* parent, const char* name, const char* symbol, const QColor& tint)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* icon = new SymbolView(QString::fromLatin1(symbol), 11, parent);
    icon->setColor(tint);
    icon->setFixedWidth(14);
    row->addWidget(icon);
    NeedRow need{};
    need.label =
        WidgetKit::label((std::string(name) + "Label").c_str(), ThemeTokens::bodyFont(11, Weight::medium), parent);
    // 55 in the design; "Happiness" needs a little more in this face to show whole.
    need.label->setFixedWidth(58);
    row->addWidget(need.label);
    // The first slot with no bar yet is the one this row will fill. m_needs starts
    // value-initialized with null bars, so buildNeeds' three calls get 0, 1 and 2. The painter
    // keeps this index and reads the value from m_needs at paint time.
    const std::size_t index =
        std::size_t(std::find_if(m_needs.begin(), m_needs.end(), [](const NeedRow& n) { return n.bar == nullptr; }) -
                    m_needs.begin());
    need.bar = new PaintedWidget(
        [this, index, tint](QPainter& p, const QRectF& r) {
            // Paints the track at 8% of the primary colour, then the fill: a copy one pixel lower
            // at 35% tint, under a gradient that runs from 85% tint to full tint.
            const double width = r.width();
            const double value = m_needs[index].value;
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(m_look.primary(), 0.08));
            p.drawRoundedRect(r, 4, 4);
            // The fill is the value as a percent of the width, clamped to the track. With a 200 px
            // track, 45 gives 90 px and 130 gives 200 px; a negative or non-finite value draws no
            // fill.
            const double fill = std::isfinite(value) ? std::max(0.0, std::min(width, width * value / 100)) : 0;
            if (fill <= 0)
                return;
            const QRectF bar(r.topLeft(), QSizeF(fill, r.height()));
            p.setBrush(withOpacity(tint, 0.35));
            p.drawRoundedRect(bar.translated(0, 1), 4, 4);
            QLinearGradient gradient(bar.topLeft(), bar.topRight());
            gradient.setColorAt(0, withOpacity(tint, 0.85));
            gradient.setColorAt(1, tint);
            p.setBrush(gradient);
            p.drawRoundedRect(bar, 4, 4);
        },
        parent);
    need.bar->setObjectName(QString::fromLatin1(name) + QStringLiteral("Bar"));
    need.bar->setFixedHeight(7);
    need.bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(need.bar, 1);
    need.percent =
        WidgetKit::label((std::string(name) + "Percent").c_str(), ThemeTokens::monoFont(10, Weight::bold), parent);
    need.percent->setFixedWidth(34);
    need.percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(need.percent);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(row);
    return need;
}

QWidget* CareTabView::buildNeeds()
{
    auto* card = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            WidgetKit::paintCard(p, r, 12, false, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 12, false, m_look.scheme);
        },
        this);
    card->setObjectName(QStringLiteral("needsCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(7);
    // The order hunger, happiness, energy is the index used by the constructor's signal hookups,
    // by showNeed's values and by restyle's labels.
    m_needs[0] = makeNeedRow(card, "hunger", "fork.knife", ThemeTokens::amber());
    m_needs[1] = makeNeedRow(card, "happiness", "heart.fill", ThemeTokens::crimson());
    m_needs[2] = makeNeedRow(card, "energy", "bolt.fill", ThemeTokens::mint());
    return card;
}

QWidget* CareTabView::buildPat()
{
    m_pat = new TactileButton(this);
    m_pat->setObjectName(QStringLiteral("patButton"));
    m_pat->setPreferredSize(QSize(300, 31));
    m_pat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Centres the 13 px hand symbol, a 6 px gap and the label as one group. With text 60 px wide
    // on a row centred at 150, the symbol starts at 150 - 79/2 = 110.5 and the text at 129.5.
    m_pat->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor crimson = ThemeTokens::crimson();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(crimson, 0.14));
        p.drawPath(glassShape(r, 9));
        strokeInside(p, r, 9, withOpacity(crimson, 0.35), 1);
        const QFont font = ThemeTokens::titleFont(11, Weight::bold);
        const QString text = m_pat->labelText();
        const double w = QFontMetricsF(font).horizontalAdvance(text);
        const double x = r.center().x() - (13 + 6 + w) / 2;
        Symbols::paint(p, QStringLiteral("hand.tap.fill"), QRectF(x, r.center().y() - 6.5, 13, 13), crimson);
        WidgetKit::drawText(p, QRectF(x + 19, r.y(), w + 2, r.height()), text, font, crimson);
    });
    // Each click pets the pet, then starts the cheer action and emits hearts.
    connect(m_pat, &QAbstractButton::clicked, this, [this] {
        m_pet.pet();
        m_sources.movement.triggerAction(PetAction::cheer, 2);
        m_sources.particles.emitHearts(kParticlesPoint);
    });
    return m_pat;
}

QWidget* CareTabView::buildFeed()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_feedTitle = WidgetKit::label("feedTitle", ThemeTokens::titleFont(11, Weight::semibold), section);
    column->addWidget(m_feedTitle);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Cells are pushed in catalog order, so m_foods[i] is foods[i]; restyle and showAffordable
    // rely on that.
    const auto& foods = FoodItem::catalog();
    for (std::size_t i = 0; i < foods.size(); ++i) {
        // A copy, captured by value, so each cell's painter and click handler hold their own item.
        const FoodItem food = foods[i];
        auto* cell = new TactileButton(section);
        cell->setObjectName(QStringLiteral("food_") + food.id);
        cell->setPreferredSize(QSize(150, 40));
        cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        cell->setLabelPainter([this, cell, food](QPainter& p, const QRectF& r) {
            // A cell the coins don't reach is dimmed and cannot be pressed.
            p.setOpacity(p.opacity() * (cell->isEnabled() ? 1.0 : 0.45));
            WidgetKit::paintCard(p, r, 8, false, m_look.scheme);
            WidgetKit::paintCardRim(p, r, 8, false, m_look.scheme);
            const QRectF inner = r.adjusted(7, 7, -7, -7);
            WidgetKit::drawText(p, QRectF(inner.x(), inner.y(), 22, inner.height()), food.icon,
                                ThemeTokens::bodyFont(16), m_look.primary(), Qt::AlignCenter);
            // The price tag on the right.
            const QFont priceFont = ThemeTokens::monoFont(10, Weight::bold);
            const QString price = QString::number(food.cost);
            // The tag holds 5 px padding, the 8 px coin symbol, a 2 px gap, the price text and 5
            // px padding, so a price 14 px wide gives a 34 px tag at the right of the inner rect.
            const double priceWidth = 5 + 8 + 2 + QFontMetricsF(priceFont).horizontalAdvance(price) + 5;
            QRectF tag(inner.right() - priceWidth, inner.center().y() - 8, priceWidth, 16);
            const double textX = inner.x() + 28;
            // Name and bonus share the room from the icon column (28 px in) to 4 px short of the
            // tag.
            const QRectF text(textX, inner.y(), tag.x() - 4 - textX, inner.height());
            const QFont nameFont = ThemeTokens::bodyFont(11, Weight::medium);
            const QString name = L10n::displayName(food, m_look.language);
            // A name too long to sit beside the price takes the whole width; the price then goes down
            // beside the bonus.
            const bool stacked = QFontMetricsF(nameFont).horizontalAdvance(name) > text.width();
            if (stacked)
                tag = QRectF(tag.x(), text.center().y() + 1 + (text.height() / 2 - 14) / 2, tag.width(), 14);
            fillCapsule(p, tag, WidgetKit::thinMaterial(m_look.scheme));
            strokeCapsule(p, tag, withOpacity(ThemeTokens::amber(), 0.4), 0.8);
            Symbols::paint(p, QStringLiteral("circle.circle.fill"), QRectF(tag.x() + 5, tag.center().y() - 4, 8, 8),
                           ThemeTokens::amber());
            WidgetKit::drawText(p, tag.adjusted(15, 0, -4, 0), price, priceFont, ThemeTokens::amber());
            // A stacked name runs to the inner right edge, over the space the tag gave up.
            const QRectF nameBox(text.x(), text.y() - 1, (stacked ? inner.right() - textX : text.width()),
                                 text.height() / 2 + 2);
            WidgetKit::drawText(p, nameBox, name, nameFont, m_look.primary(), Qt::AlignLeft | Qt::AlignBottom);
            // The hunger bonus is shown as a whole number after "+" in the lower half.
            WidgetKit::drawText(p, QRectF(text.x(), text.center().y() + 1, text.width(), text.height() / 2),
                                QStringLiteral("+") + whole(food.hungerBonus), ThemeTokens::monoFont(9),
                                m_look.secondary(), Qt::AlignLeft | Qt::AlignTop);
        });
        connect(cell, &QAbstractButton::clicked, this, [this, food] {
            // When feed() returns false, the eat action and the food particles are skipped.
            if (!m_pet.feed(food))
                return;
            m_sources.movement.triggerAction(PetAction::eat, 2.5);
            m_sources.particles.emitFood(kParticlesPoint);
        });
        // Two columns, filled row by row: item 3 goes to row 1, column 1.
        grid->addWidget(cell, int(i / 2), int(i % 2));
        m_foods.push_back(cell);
    }
    column->addLayout(grid);
    return section;
}

TactileButton* CareTabView::makeMiniCard(QWidget* parent, const char* name, const char* symbol, const QColor& tint,
                                         std::function<void()> action)
{
    auto* button = new TactileButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setPreferredSize(QSize(70, 50));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The painter looks the card up by index at paint time rather than holding a reference,
    // because later push_backs can move m_cards' elements. Title and subtitle start empty and are
    // filled by restyle and showWellness.
    const std::size_t index = m_cards.size();
    m_cards.push_back({button, QString::fromLatin1(symbol), tint, {}, {}});
    button->setLabelPainter([this, index](QPainter& p, const QRectF& r) {
        const MiniCard& card = m_cards[index];
        WidgetKit::paintCard(p, r, 8, false, m_look.scheme);
        WidgetKit::paintCardRim(p, r, 8, false, m_look.scheme);
        Symbols::paint(p, card.symbol, QRectF(r.center().x() - 5, r.y() + 6, 10, 10), card.tint);
        WidgetKit::drawText(p, QRectF(r.x() + 2, r.y() + 18, r.width() - 4, 14), card.title,
                            ThemeTokens::monoFont(10, Weight::bold), m_look.primary(), Qt::AlignCenter);
        WidgetKit::drawText(p, QRectF(r.x() + 2, r.y() + 32, r.width() - 4, 11), card.subtitle,
                            ThemeTokens::badgeFont(7.5), m_look.secondary(), Qt::AlignCenter);
    });
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

QWidget* CareTabView::buildWellness()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    m_wellnessTitle = WidgetKit::label("wellnessTitle", ThemeTokens::titleFont(11, Weight::semibold), section);
    header->addWidget(m_wellnessTitle);
    header->addStretch(1);
    // The header capsule does the same as the stand card.
    m_standCapsule = new TactileButton(section);
    m_standCapsule->setObjectName(QStringLiteral("standCapsule"));
    m_standCapsule->setLabelPainter([this](QPainter& p, const QRectF& r) {
        fillCapsule(p, r, withOpacity(kSystemCyan, 0.18));
        Symbols::paint(p, QStringLiteral("figure.stand"), QRectF(r.x() + 6, r.center().y() - 4.5, 9, 9), kSystemCyan);
        WidgetKit::drawText(p, r.adjusted(18, 0, -4, 0), m_standCapsule->labelText(), ThemeTokens::badgeFont(8.5),
                            kSystemCyan);
    });
    connect(m_standCapsule, &QAbstractButton::clicked, this, [this] { showStandPrompt(); });
    header->addWidget(m_standCapsule);
    column->addLayout(header);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(5);
    // Cards go in the order stand, water, eyes, stretch, which restyle's subtitles and
    // showWellness's titles also use. The water card shows its toast without closing the HUD,
    // while the other three call onClose first.
    cards->addWidget(makeMiniCard(section, "miniCardStand", "figure.stand", kSystemCyan, [this] { showStandPrompt(); }));
    cards->addWidget(makeMiniCard(section, "miniCardWater", "drop.fill", kSystemBlue,
                                  [this] { m_sources.wellnessPrompts.triggerHydrationToast(); }));
    cards->addWidget(makeMiniCard(section, "miniCardEyes", "eye.fill", kSystemIndigo, [this] {
        if (m_onClose)
            m_onClose();
        m_sources.wellnessPrompts.triggerEyeRestReminder(true);
    }));
    cards->addWidget(makeMiniCard(section, "miniCardStretch", "figure.walk", kSystemGreen, [this] {
        if (m_onClose)
            m_onClose();
        m_sources.stretch.startSession();
    }));
    column->addLayout(cards);
    return section;
}

void CareTabView::showStandPrompt()
{
    // The bubble does not show over an open HUD: it closes first, so the prompt is seen.
    if (m_onClose)
        m_onClose();
    m_sources.wellnessPrompts.triggerStandUpReminder(true);
}

// Runs at construction and for each new look. It sets all texts for the look's language and all
// colours, then runs each show* method again so the values drawn with them match.
void CareTabView::restyle()
{
    const QColor primary = m_look.primary();
    const QColor secondary = m_look.secondary();
    const AppLanguage language = m_look.language;

    WidgetKit::setText(m_moodCaption, L10n::moodCaption(language));
    WidgetKit::setTextColor(m_moodCaption, secondary);
    showMood();

    const std::array<QString, 3> labels{L10n::fullness(language), L10n::happiness(language), L10n::energy(language)};
    for (std::size_t i = 0; i < m_needs.size(); ++i) {
        NeedRow& need = m_needs[i];
        WidgetKit::setText(need.label, labels[i]);
        WidgetKit::setTextColor(need.label, primary);
        WidgetKit::setTextColor(need.percent, secondary);
        showNeed(i);
    }

    m_pat->setLabelText(L10n::patButton(language));
    WidgetKit::setText(m_feedTitle, L10n::feedSectionTitle(language) + QLatin1Char(':'));
    WidgetKit::setTextColor(m_feedTitle, secondary);
    const auto& foods = FoodItem::catalog();
    for (std::size_t i = 0; i < m_foods.size(); ++i)
        m_foods[i]->setLabelText(L10n::displayName(foods[i], language));
    showAffordable();

    WidgetKit::setText(m_wellnessTitle, L10n::deskWellnessTitle(language));
    WidgetKit::setTextColor(m_wellnessTitle, secondary);
    const QString stand = L10n::wellnessStand(language);
    m_standCapsule->setLabelText(stand);
    const QFontMetricsF badge(ThemeTokens::badgeFont(8.5));
    // Fits the capsule to its text: 18 px for the inset symbol, the text width and 6 px, rounded
    // up. A 40.3 px label gives a capsule 65 px wide and 15 high.
    m_standCapsule->setFixedSize(int(std::ceil(18 + badge.horizontalAdvance(stand) + 6)), 15);
    m_standCapsule->update();
    // Subtitles are set before showWellness below, which joins each one to its title in the card's
    // label text.
    const std::array<QString, 4> subtitles{stand, L10n::wellnessWater(language), L10n::wellnessEyes(language),
                                           L10n::wellnessStretch(language)};
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i].subtitle = subtitles[i];
    showWellness();
    update();
}

void CareTabView::showMood()
{
    const CareMood mood = careMood(m_pet);
    const MoodLook look = moodLook(mood);
    // Only the symbol whose index equals the mood stays visible.
    for (std::size_t i = 0; i < m_moodSymbols.size(); ++i)
        m_moodSymbols[i]->setVisible(i == std::size_t(mood));
    WidgetKit::setText(m_moodText, look.text(m_look.language));
    WidgetKit::setTextColor(m_moodText, look.color);
}

void CareTabView::showNeed(std::size_t index)
{
    NeedRow& need = m_needs[index];
    // Indexed in the same hunger, happiness, energy order as m_needs.
    const std::array<double, 3> values{m_pet.hunger(), m_pet.happiness(), m_pet.energy()};
    WidgetKit::setText(need.percent, percentText(values[index]));
    // The percent text is always reset, but the bar repaints only when the stored value changed.
    // Its painter reads need.value, so the value is stored before update().
    if (need.value != values[index]) {
        need.value = values[index];
        need.bar->update();
    }
}

void CareTabView::showAffordable()
{
    const auto& foods = FoodItem::catalog();
    for (std::size_t i = 0; i < m_foods.size(); ++i) {
        // A cell is enabled when the coins reach its cost, a cost equal to the coins included. The
        // update repaints the dimming, which the cell's painter reads from isEnabled().
        m_foods[i]->setEnabled(m_pet.coins() >= foods[i].cost);
        m_foods[i]->update();
    }
}

void CareTabView::showWellness()
{
    const WellnessTracker& w = m_sources.wellness;
    // Titles follow the card order stand, water, eyes, stretch. For example, 3 of 8 stand hours
    // shows "3/8h" and 2 of 6 glasses shows "2/6"; eye rests and stretches show a plain count.
    const std::array<QString, 4> titles{
        QStringLiteral("%1/%2h").arg(w.standHoursCount()).arg(w.targetStandHours()),
        QStringLiteral("%1/%2").arg(w.hydrationGlasses()).arg(w.targetHydrationGlasses()),
        QString::number(w.eyeRestsCompleted()), QString::number(w.stretchesCompleted())};
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        m_cards[i].title = titles[i];
        // The label text is the title, a space and the subtitle.
        m_cards[i].button->setLabelText(titles[i] + QLatin1Char(' ') + m_cards[i].subtitle);
        m_cards[i].button->update();
    }
}
