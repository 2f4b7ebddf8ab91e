/*
 * Builds the daily summary card and keeps it in step with a `DailySummaryManager`. The constructor
 * lays out a header with the title and streak badge, a two-by-two grid of stat tiles, a claimed
 * line and a claim button, then hooks the manager's `changed` signal to `updateStats`. `refresh`
 * reapplies colours from the look and then rewrites every text. `updateStats` reads one stats
 * snapshot per call and shows either the claim button or the claimed line. It plays a spring
 * reveal only when the bonus turns from unclaimed to claimed while the card is alive.
 */
#include "DailySummaryCard.h"

#include "core/localization/L10n.h"
#include "core/util/Saturating.h"
#include "engine/DailySummaryManager.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;
using WidgetKit::label;
using WidgetKit::setTextColor;

namespace {

// Converts the hydration count into the millilitre subtext; for example 8 glasses show as
// "2000ml".
constexpr qint64 kMillilitresPerGlass = 250;

} // namespace

DailySummaryCard::DailySummaryCard(DailySummaryManager& summary, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_summary(summary), m_look(look)
{
    setObjectName(QStringLiteral("dailySummaryCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    column->addWidget(buildHeader());

    auto* grid = new QVBoxLayout;
    grid->setSpacing(6);
    // Icon and accent for each tile, in the same index order as the values and labels in
    // `updateStats`: 0 sessions, 1 water, 2 breaks, 3 meetings.
    const std::array<std::pair<QString, QColor>, 4> looks{
        {{QStringLiteral("timer"), ThemeTokens::crimson()},
         {QStringLiteral("drop.fill"), ThemeTokens::cyan()},
         {QStringLiteral("figure.walk"), ThemeTokens::mint()},
         {QStringLiteral("calendar.badge.clock"), ThemeTokens::indigo()}}};
    // Row 0 builds tiles 0 and 1, row 1 builds tiles 2 and 3; each tile gets stretch 1, so the two
    // in a row share the width equally.
    for (int rowIndex = 0; rowIndex < 2; ++rowIndex) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        for (int i = rowIndex * 2; i < rowIndex * 2 + 2; ++i)
            row->addWidget(buildTile(i, looks[i].first, looks[i].second), 1);
        grid->addLayout(row);
    }
    column->addLayout(grid);

    m_claimedLine = new QWidget(this);
    m_claimedLine->setObjectName(QStringLiteral("dailyClaimedLine"));
    auto* claimed = new QHBoxLayout(m_claimedLine);
    claimed->setContentsMargins(0, 4, 0, 4);
    claimed->setSpacing(5);
    auto* seal = new SymbolView(QStringLiteral("checkmark.seal.fill"), 12, m_claimedLine);
    seal->setColor(ThemeTokens::mint());
    m_claimedText = label(QStringLiteral("dailyClaimedText"), ThemeTokens::bodyFont(10, Weight::medium), m_claimedLine);
    claimed->addStretch(1);
    claimed->addWidget(seal);
    claimed->addWidget(m_claimedText);
    claimed->addStretch(1);
    column->addWidget(m_claimedLine);

    m_claim = new TactileButton(this);
    m_claim->setObjectName(QStringLiteral("dailyClaimButton"));
    const QFont claimFont = ThemeTokens::titleFont(10.5, Weight::bold);
    // The height is the font's line height rounded up plus 14 of padding; a 13.2 line height gives
    // 14 + 14 = 28.
    m_claim->setFixedHeight(int(std::ceil(QFontMetricsF(claimFont).height())) + 14);
    m_claim->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Paints the whole button face. The text width is capped at the width left after the 12-wide
    // symbol, the 6 gap and 12 of margin, then symbol, gap and text are centred as one block. At
    // width 200 with a 150-wide text, the cap is 170, so the text keeps 150 and `left` = centre −
    // 84.
    m_claim->setLabelPainter([this, claimFont](QPainter& p, const QRectF& r) {
        QLinearGradient fill(r.topLeft(), r.topRight());
        fill.setColorAt(0, ThemeTokens::amber());
        fill.setColorAt(1, ThemeTokens::crimson());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(glassShape(r, 8));
        strokeInside(p, r, 8, withOpacity(Qt::white, 0.3), 0.8);
        // The label text is read at paint time, so the reward set in `updateStats` shows after its
        // `update()` call.
        const QString text = m_claim->labelText();
        const QFontMetricsF metrics(claimFont);
        const double symbol = 12;
        const double textWidth = std::min(metrics.horizontalAdvance(text), r.width() - symbol - 6 - 12);
        const double left = r.center().x() - (symbol + 6 + textWidth) / 2;
        Symbols::paint(p, QStringLiteral("gift.fill"), QRectF(left, r.center().y() - symbol / 2, symbol, symbol),
                       Qt::white);
        p.setFont(claimFont);
        p.setPen(Qt::white);
        p.drawText(QRectF(left + symbol + 6, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   TextFit::elided(metrics, text, textWidth + 1));
    });
    // The click only asks the manager to claim; hiding the button and revealing the claimed line
    // come back through `changed` and `updateStats`.
    connect(m_claim, &QAbstractButton::clicked, this, [this] { m_summary.claimDailyBonus(); });
    column->addWidget(m_claim);

    // `m_wasClaimed` is seeded from the current stats before `refresh`, so a bonus that is already
    // claimed at build time shows without the reveal animation.
    connect(&summary, &DailySummaryManager::changed, this, &DailySummaryCard::updateStats);
    m_wasClaimed = summary.stats().isBonusClaimed;
    refresh();
}

QWidget* DailySummaryCard::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QString star = QStringLiteral("🌟");
    auto* starLabel =
        label(QStringLiteral("dailyStar"), ThemeTokens::fontForText(star, ThemeTokens::bodyFont(13)), header);
    starLabel->setText(star);
    m_title = label(QStringLiteral("dailyTitle"), ThemeTokens::titleFont(11.5, Weight::bold), header);
    row->addWidget(starLabel);
    row->addWidget(m_title);
    row->addStretch(1);

    auto* badge = new PaintedWidget(
        [](QPainter& p, const QRectF& r) { fillCapsule(p, r, withOpacity(ThemeTokens::amber(), 0.12)); }, header);
    badge->setObjectName(QStringLiteral("dailyStreakBadge"));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(6, 2, 6, 2);
    badgeRow->setSpacing(3);
    auto* flame = new SymbolView(QStringLiteral("flame.fill"), 10, badge);
    flame->setColor(ThemeTokens::amber());
    m_streak = label(QStringLiteral("dailyStreak"), ThemeTokens::monoFont(10, Weight::bold), badge);
    setTextColor(m_streak, ThemeTokens::amber());
    badgeRow->addWidget(flame);
    badgeRow->addWidget(m_streak);
    row->addWidget(badge);
    return header;
}

QWidget* DailySummaryCard::buildTile(int index, const QString& icon, const QColor& color)
{
    // `index` selects the slot in the four-element `m_tiles`, so callers pass only 0 to 3.
    Tile& tile = m_tiles[index];
    auto* box = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(m_look.primary(), m_look.isDark() ? 0.03 : 0.05));
            p.drawPath(glassShape(r, 8));
        },
        this);
    box->setObjectName(QStringLiteral("dailyTile%1").arg(index));
    tile.box = box;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);
    auto* badge = new PaintedWidget(
        [icon, color](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(color, 0.12));
            p.drawEllipse(r);
            Symbols::paint(p, icon, QRectF(r.center() - QPointF(6, 6), QSizeF(12, 12)), color);
        },
        box);
    badge->setFixedSize(22, 22);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(3);
    tile.value = label(QStringLiteral("dailyTileValue"), ThemeTokens::monoFont(12, Weight::bold), box);
    tile.subtext = label(QStringLiteral("dailyTileSubtext"), ThemeTokens::bodyFont(9), box);
    numbers->addWidget(tile.value);
    numbers->addWidget(tile.subtext);
    numbers->addStretch(1);
    texts->addLayout(numbers);
    tile.label = label(QStringLiteral("dailyTileLabel"), ThemeTokens::bodyFont(9, Weight::medium), box);
    texts->addWidget(tile.label);
    row->addLayout(texts, 1);
    return box;
}

void DailySummaryCard::refresh()
{
    applyColors();
    updateStats();
}

void DailySummaryCard::updateStats()
{
    // One copy and one language for every text of this update.
    const DailyStats stats = m_summary.stats();
    const AppLanguage language = m_look.language;

    m_title->setText(L10n::dailyCardTitle(language));
    m_streak->setText(L10n::dailyStreak(stats.currentStreak, language));

    // Same order as `looks` in the constructor and as `m_tiles`.
    const std::array<qint64, 4> values{stats.pomodoroSessions, stats.hydrationCount, stats.ergonomicBreaksCount,
                                       stats.meetingsAttended};
    const std::array<QString, 4> subtexts{QString::number(stats.focusMinutes) + QStringLiteral("m"),
                                          QString::number(saturatingMul(stats.hydrationCount, kMillilitresPerGlass)) +
                                              QStringLiteral("ml"),
                                          L10n::dailyErgonomic(language), L10n::dailyAttended(language)};
    const std::array<QString, 4> labels{L10n::dailySessions(language), L10n::dailyWater(language),
                                        L10n::dailyBreaks(language), L10n::dailyMeetings(language)};
    for (int i = 0; i < 4; ++i) {
        m_tiles[i].value->setText(QString::number(values[i]));
        m_tiles[i].subtext->setText(QStringLiteral("• ") + subtexts[i]);
        m_tiles[i].label->setText(labels[i]);
    }

    m_claimedText->setText(L10n::dailyBonusClaimed(language));
    // The reward is the one `bonusFor` gives for the streak shown, so the button names what a
    // press would grant now.
    const DailySummaryManager::Bonus bonus = DailySummaryManager::bonusFor(stats.currentStreak);
    m_claim->setLabelText(L10n::dailyClaimReward(bonus.xp, bonus.coins, language));
    m_claim->update();
    // Exactly one of the claimed line and the claim button is visible at a time.
    m_claimedLine->setVisible(stats.isBonusClaimed);
    m_claim->setVisible(!stats.isBonusClaimed);
    // The reveal plays only on a false-to-true change. A change back to unclaimed just swaps the
    // widgets without animation.
    if (stats.isBonusClaimed && !m_wasClaimed)
        WidgetKit::springReveal(m_claimedLine, 0.3, 0.75);
    m_wasClaimed = stats.isBonusClaimed;
}

// The tile boxes are repainted too, because their painter reads the look's primary colour when it
// draws.
void DailySummaryCard::applyColors()
{
    const QColor primary = m_look.primary();
    const QColor secondary = m_look.secondary();
    setTextColor(m_title, primary);
    setTextColor(m_claimedText, secondary);
    for (Tile& tile : m_tiles) {
        setTextColor(tile.value, primary);
        setTextColor(tile.subtext, secondary);
        setTextColor(tile.label, secondary);
        tile.box->update();
    }
    update();
}

// The card's own glass shape with an 11 radius, filled and bordered from the look's current
// scheme.
void DailySummaryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeTokens::cardBackground(m_look.scheme));
    p.drawPath(glassShape(r, 11));
    strokeInside(p, r, 11, ThemeTokens::cardBorder(m_look.scheme), 0.8);
}
