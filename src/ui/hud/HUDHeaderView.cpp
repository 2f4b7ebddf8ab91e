/*
 * Builds the HUD's header row and the tab dock beneath it, plus the title lookups both use. The
 * header is built once: the constructor lays out avatar, identity rows, coin pill and optional
 * close button, connects each pet signal to the show function for that field, and ends with
 * restyle() to fill every text and colour. The tab dock makes one button per tab, sends clicks to
 * the view model and moves its highlight when the model reports a new selection. Both read the
 * shared look by reference, so they must be told to restyle or refresh after it changes.
 */
#include "HUDHeaderView.h"

#include "core/localization/L10n.h"
#include "core/models/EvolutionStage.h"
#include "core/models/PetState.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// A capsule badge in tint T: 0.24 (dark) or 0.16 (light) fill, 0.4 border.
PaintedWidget* badge(QLabel*& label, const char* name, const QFont& font, const QColor& tint, const HUDLook& look,
                     QWidget* parent)
{
    // The tint is copied but the look is held by reference, so a later scheme change picks the
    // dark or light fill at the next repaint; the look must outlive the badge.
    auto* widget = new PaintedWidget(
        [&look, tint](QPainter& p, const QRectF& r) {
            WidgetKit::paintTintedCapsule(p, r, tint, look.isDark() ? 0.24 : 0.16, 0.4);
        },
        parent);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(6, 2, 6, 2);
    label = WidgetKit::label(name, font, widget);
    WidgetKit::setTextColor(label, tint);
    row->addWidget(label);
    return widget;
}

} // namespace

// The custom tab is titled with the collection string.
QString hudTabTitle(HUDTab tab, AppLanguage language)
{
    switch (tab) {
    case HUDTab::care:
        return L10n::tabCare(language);
    case HUDTab::focus:
        return L10n::tabFocus(language);
    case HUDTab::custom:
        return L10n::tabCollection(language);
    case HUDTab::settings:
        return L10n::tabSettings(language);
    }
    // A value outside the four cases falls through to an empty title; collectionSubTabTitle does
    // the same below.
    return {};
}

QString collectionSubTabTitle(CollectionSubTab tab, AppLanguage language)
{
    switch (tab) {
    case CollectionSubTab::species:
        return L10n::subTabSpecies(language);
    case CollectionSubTab::wardrobe:
        return L10n::subTabWardrobe(language);
    case CollectionSubTab::game:
        return L10n::subTabGame(language);
    }
    return {};
}

// The pet's picture in a glass circle: the species' mascot picture when its bundle has one, else the
// species' emoji.
class HUDHeaderView::Avatar : public PaintedWidget
{
public:
    Avatar(const HUDLook& look, QWidget* parent) : PaintedWidget(parent), m_look(look)
    {
        setPainter([this](QPainter& p, const QRectF& r) {
            // On the 48 by 48 widget this gives a 44 by 44 circle at (2, 1); the extra 2 taken
            // from the bottom leaves room for the shadow drawn 2 lower, which then ends at y 47.
            const QRectF circle = r.adjusted(2, 1, -2, -3);
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(Qt::black, 0.12));
            p.drawEllipse(circle.translated(0, 2));
            p.setBrush(WidgetKit::thinMaterial(m_look.scheme));
            p.drawEllipse(circle);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QBrush(ThemeTokens::specularGradient(circle, m_look.scheme)), 1));
            // Inset by half a pixel so the 1-wide rim stroke falls inside the filled circle
            // instead of straddling its edge.
            p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        });
        setObjectName(QStringLiteral("hudAvatar"));
        setFixedSize(48, 48);
        m_picture = WidgetKit::label("hudAvatarPicture", QFont(), this);
        m_picture->setAlignment(Qt::AlignCenter);
        // The picture's centre, (24, 23), matches the circle's centre, so mascot or emoji sit in
        // the middle of the glass.
        m_picture->setGeometry(6, 5, 36, 36);
    }

    void showSpecies(PetSpecies species, PuppetRegistry& puppets)
    {
        const qint64 key = qint64(species);
        // Nothing is reloaded while the species stays the one last shown; m_key starts at -1 so
        // the first call loads.
        if (key == m_key)
            return;
        m_key = key;
        const auto bundle = puppets.bundle(species);
        const QImage mascot = bundle ? bundle->mascotFullImage() : QImage();
        if (!mascot.isNull()) {
            const double dpr = devicePixelRatioF();
            // Scaled in device pixels, e.g. up to 72 by 72 at a ratio of 2, then tagged with that
            // ratio so it still occupies 36 by 36 logical pixels.
            QImage scaled = mascot.scaled(QSize(36, 36) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(dpr);
            m_picture->setPixmap(QPixmap::fromImage(scaled));
        } else {
            // No bundle, or a bundle without a mascot image, falls back to the species' emoji in a
            // font chosen for that text.
            const QString emoji = icon(species);
            m_picture->setFont(ThemeTokens::fontForText(emoji, ThemeTokens::bodyFont(24)));
            m_picture->setText(emoji);
        }
    }

private:
    const HUDLook& m_look;
    QLabel* m_picture;
    qint64 m_key = -1;
};

// Children are created before the signals are connected, and restyle() runs last, so every show
// function finds its widgets in place.
HUDHeaderView::HUDHeaderView(PetState& pet, PuppetRegistry& puppets, const HUDLook& look, std::function<void()> onClose,
                             QWidget* parent)
    : QWidget(parent), m_pet(pet), m_puppets(puppets), m_look(look)
{
    setObjectName(QStringLiteral("hudHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_avatar = new Avatar(look, this);
    row->addWidget(m_avatar);
    // The identity takes the room the coins leave; its rows keep their items at the leading edge.
    row->addLayout(buildIdentity(), 1);
    row->addWidget(buildCoinPill(), 0, Qt::AlignVCenter);
    // An empty callback means no close button at all.
    if (onClose)
        row->addWidget(buildClose(std::move(onClose)));

    connect(&pet, &PetState::nameChanged, this, &HUDHeaderView::showName);
    connect(&pet, &PetState::levelChanged, this, &HUDHeaderView::showLevel);
    connect(&pet, &PetState::experienceChanged, this, &HUDHeaderView::showExperience);
    connect(&pet, &PetState::coinsChanged, this, &HUDHeaderView::showCoins);
    connect(&pet, &PetState::speciesChanged, this, &HUDHeaderView::showSpecies);
    // A registry change re-runs the avatar update as well as a species change does.
    connect(&puppets, &PuppetRegistry::changed, this, &HUDHeaderView::showSpecies);
    restyle();
}

QLayout* HUDHeaderView::buildIdentity()
{
    auto* identity = new QVBoxLayout;
    identity->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    // Shortened with "…" to the width the row leaves it, not to a fixed width, and then whole in its tooltip;
    // the header has no press or drag of its own that the name would have to let through.
    m_name = new ElidedLabel(this);
    m_name->setObjectName(QStringLiteral("hudName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(ThemeTokens::titleFont(15, Weight::bold));
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    first->addWidget(m_name);
    first->addWidget(
        badge(m_level, "hudLevel", ThemeTokens::monoFont(10, Weight::bold), ThemeTokens::amber(), m_look, this));
    first->addWidget(
        badge(m_stage, "hudStage", ThemeTokens::bodyFont(10, Weight::semibold), ThemeTokens::indigo(), m_look, this));
    // The stretch keeps the name and badges packed at the leading edge instead of spreading them
    // out.
    first->addStretch(1);
    identity->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    m_xpBar = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            // A 5-high track centred vertically in the 8-high bar; the 2.5 radius rounds its ends
            // fully.
            const QRectF track(r.x(), r.center().y() - 2.5, r.width(), 5);
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(m_look.primary(), 0.1));
            p.drawRoundedRect(track, 2.5, 2.5);
            // The fill is the track's width times the fraction, e.g. 110 × 0.75 = 82.5; nothing is
            // drawn at 0.
            if (m_xpFraction > 0) {
                p.setBrush(ThemeTokens::amber());
                p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_xpFraction, track.height())), 2.5,
                                  2.5);
            }
        },
        this);
    m_xpBar->setObjectName(QStringLiteral("hudXpBar"));
    // 110 wide where the row has the room, narrower rather than under the figures beside it.
    m_xpBar->setFixedHeight(8);
    m_xpBar->setMinimumWidth(40);
    m_xpBar->setMaximumWidth(110);
    m_xpBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    second->addWidget(m_xpBar, 1);
    m_xpText = WidgetKit::label("hudXpText", ThemeTokens::monoFont(9, Weight::medium), this);
    second->addWidget(m_xpText);
    identity->addLayout(second);
    return identity;
}

QWidget* HUDHeaderView::buildCoinPill()
{
    auto* coinPill = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            // Same glass fill and specular rim as the tab dock, in capsule form.
            fillCapsule(p, r, WidgetKit::thinMaterial(m_look.scheme));
            strokeCapsule(p, r, ThemeTokens::specularGradient(r, m_look.scheme), 0.8);
        },
        this);
    auto* pill = new QHBoxLayout(coinPill);
    pill->setContentsMargins(8, 4, 8, 4);
    pill->setSpacing(4);
    auto* coin = new SymbolView(QStringLiteral("circle.circle.fill"), 12, coinPill);
    coin->setColor(ThemeTokens::amber());
    pill->addWidget(coin);
    m_coins = WidgetKit::label("hudCoins", ThemeTokens::monoFont(13, Weight::bold), coinPill);
    pill->addWidget(m_coins);
    // Fixed in both directions so the identity layout, with stretch 1, takes all remaining width.
    coinPill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return coinPill;
}

QWidget* HUDHeaderView::buildClose(std::function<void()> onClose)
{
    auto* close = new PaintedButton(this);
    close->setObjectName(QStringLiteral("hudClose"));
    close->setLabelText(L10n::closeButton());
    close->setFixedSize(20, 20);
    // The symbol is drawn 2 inside each edge of the 20 by 20 button, so 16 by 16.
    close->setLabelPainter([this](QPainter& p, const QRectF& r) {
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), r.adjusted(2, 2, -2, -2),
                       withOpacity(m_look.secondary(), 0.8));
    });
    // The callback is moved into the click handler, which owns it from here on.
    connect(close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
    return close;
}

QString HUDHeaderView::experienceText(double experience, double maxExperience)
{
    // Non-finite values show as 0; others are clamped to ±9e15, well inside qint64, before
    // truncation, so the conversion cannot overflow: 37.9 gives 37 and -2.5 gives -2.
    const auto whole = [](double v) -> qint64 {
        if (!std::isfinite(v))
            return 0;
        return qint64(std::trunc(std::clamp(v, -9.0e15, 9.0e15)));
    };
    return QStringLiteral("%1/%2 XP").arg(whole(experience)).arg(whole(maxExperience));
}

double HUDHeaderView::experienceFraction(double experience, double maxExperience)
{
    // The negated comparison also rejects a NaN maximum. Examples: 150 of 200 gives 0.75, 250 of
    // 200 is clamped to 1, an infinite experience over a finite maximum also gives 1, and a
    // maximum of 0 gives 0.
    if (!(maxExperience > 0) || !std::isfinite(maxExperience) || std::isnan(experience))
        return 0;
    return std::clamp(experience / maxExperience, 0.0, 1.0);
}

void HUDHeaderView::restyle()
{
    const QColor primary = m_look.primary();
    const QColor secondary = m_look.secondary();
    WidgetKit::setTextColor(m_name, primary);
    WidgetKit::setTextColor(m_xpText, secondary);
    WidgetKit::setTextColor(m_coins, primary);
    // Re-running the show functions refreshes the language-dependent stage title along with the
    // rest.
    showName();
    showLevel();
    showCoins();
    showSpecies();
    update();
}

void HUDHeaderView::showName()
{
    m_name->setFullText(m_pet.name());
}

void HUDHeaderView::showLevel()
{
    WidgetKit::setText(m_level, QStringLiteral("Lv. %1").arg(m_pet.level()));
    WidgetKit::setText(m_stage, L10n::title(m_pet.stage(), m_look.language));
    // The level sets the experience's maximum.
    showExperience();
}

void HUDHeaderView::showExperience()
{
    WidgetKit::setText(m_xpText, experienceText(m_pet.experience(), m_pet.maxExperience()));
    const double fraction = experienceFraction(m_pet.experience(), m_pet.maxExperience());
    // The bar repaints only when its fraction actually changed; the text label has the same guard
    // through setText.
    if (fraction != m_xpFraction) {
        m_xpFraction = fraction;
        m_xpBar->update();
    }
}

void HUDHeaderView::showCoins()
{
    WidgetKit::setText(m_coins, QString::number(m_pet.coins()));
}

void HUDHeaderView::showSpecies()
{
    m_avatar->showSpecies(m_pet.species(), m_puppets);
}

HUDTabDock::HUDTabDock(HUDViewModel& model, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_model(model), m_look(look), m_selected(model.selectedTab()),
      m_slide(new SpringAnimation(0.24, 0.78, this))
{
    setObjectName(QStringLiteral("hudDock"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    // Each button is stored at the index of its tab's value, so the tab values must lie within the
    // four slots of m_buttons.
    for (HUDTab tab : allHUDTabs) {
        auto* button = new TactileButton(this);
        button->setObjectName(QStringLiteral("hudTab_") + hudTabRawValue(tab));
        button->setPreferredSize(QSize(60, 27));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setLabelPainter([this, tab](QPainter& p, const QRectF& r) {
            const bool selected = m_selected == tab;
            const QColor ink = selected ? QColor(Qt::white) : m_look.secondary();
            const QFont font = ThemeTokens::titleFont(11, selected ? Weight::bold : Weight::medium);
            const QString text = hudTabTitle(tab, m_look.language);
            // The icon (11), a gap of 5 and the text are centred as one block: in a 60-wide
            // button, text 30 wide gives a 46 total starting 23 left of centre; wider text is cut
            // to the button width minus 20.
            const double textWidth = std::min(r.width() - 20, QFontMetricsF(font).horizontalAdvance(text));
            const double total = 11 + 5 + textWidth;
            const double x = r.center().x() - total / 2;
            Symbols::paint(p, hudTabIcon(tab), QRectF(x, r.center().y() - 5.5, 11, 11), ink);
            WidgetKit::drawText(p, QRectF(x + 16, r.y(), textWidth + 1, r.height()), text, font, ink);
        });
        // A click only asks the model; the dock itself changes only when selectedTabChanged comes
        // back, so selections made elsewhere move the highlight the same way.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { m_model.setSelectedTab(tab); });
        m_buttons[std::size_t(tab)] = button;
        row->addWidget(button);
    }
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The highlight animates only while the dock is visible; a hidden dock jumps straight to the
    // target.
    connect(&model, &HUDViewModel::selectedTabChanged, this, [this](HUDTab tab) { select(tab, isVisible()); });
    refresh();
}

void HUDTabDock::refresh()
{
    for (HUDTab tab : allHUDTabs) {
        TactileButton* button = m_buttons[std::size_t(tab)];
        button->setLabelText(hudTabTitle(tab, m_look.language));
        button->setIsSelected(tab == m_selected);
        button->update();
    }
    update();
}

void HUDTabDock::select(HUDTab tab, bool animated)
{
    // Set before highlightRect(), which reads it to find the button.
    m_selected = tab;
    const QRectF target = highlightRect();
    if (animated)
        m_slide->animateTo(target);
    else
        m_slide->jumpTo(target);
    refresh();
}

QRectF HUDTabDock::highlightRect() const
{
    const TactileButton* button = m_buttons[std::size_t(m_selected)];
    // No button gives an empty rectangle, which paintEvent treats as invalid and draws no pill
    // for.
    return button ? QRectF(button->geometry()) : QRectF();
}

void HUDTabDock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizing moves the buttons, so the highlight jumps to the selected button's new geometry
    // without animating; this is also how it first reaches a real position once the layout has
    // placed the buttons.
    m_slide->jumpTo(highlightRect());
}

void HUDTabDock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(WidgetKit::thinMaterial(m_look.scheme));
    p.drawPath(glassShape(r, 11));
    strokeInside(p, r, 11, ThemeTokens::specularGradient(r, m_look.scheme), 0.8);
    const QRectF pill = m_slide->value().toRectF();
    // No pill while the spring's rectangle is invalid, such as an empty one.
    if (pill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ThemeTokens::accent(), m_look.isDark() ? 0.85 : 0.9));
        p.drawPath(glassShape(pill, 8));
        strokeInside(p, pill, 8, withOpacity(Qt::white, 0.35), 0.8);
    }
}
