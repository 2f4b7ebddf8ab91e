/*
 * Shows a dialogue prompt as a card: a header with a badge symbol, the badge text and a close
 * button, then the message, then one button per action in a row that wraps. `display` takes a
 * message and an accent colour and passes them to the header, the message and `rebuildActions`.
 * `rebuildActions` keeps the existing buttons while the actions describe the same thing, and
 * otherwise rebuilds them, sizing each from its title. `applyLook` repaints everything from the
 * stored scheme and accent, installing a painter on every button, so it must run after any
 * rebuild. Presses leave the view only as `actionTriggered(index)` and `closeRequested`.
 */
#include "DialogueCardView.h"

#include "core/localization/L10n.h"
#include "ui/bubble/BubbleModes.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/FlowRowLayout.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/WidgetKit.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

namespace {

// The symbol's side in an action button; with 4 points of gap it adds 13 points to the button's
// width.
constexpr double kActionIcon = 9;
constexpr double kActionPadX = 9;
constexpr double kActionPadY = 4.5;
// One ellipsis character: its width sets how narrow a button may shrink once its title is elided.
const QChar kEllipsis(0x2026);

// A text whose first word is an emoji carries its own picture: a symbol beside it would show two.
bool startsWithEmoji(const QString& text)
{
    // Takes the first space-separated word, skipping leading spaces, so "  🎉 Done" is judged by
    // "🎉".
    return ThemeTokens::isEmojiOnly(text.section(u' ', 0, 0, QString::SectionSkipEmpty));
}

QFont actionFont(DialogueActionStyle style)
{
    // Used both to measure a button in `rebuildActions` and to draw it in `applyLook`, so the size
    // and the painted text agree.
    return ThemeTokens::bodyFont(10, style == DialogueActionStyle::primary ? Weight::semibold : Weight::medium);
}

} // namespace

DialogueCardView::DialogueCardView(QWidget* parent) : BubbleModeView(220, 300, parent)
{
    setObjectName(bubbleModeName(BubbleMode::dialogueCard));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(13, 10, 13, 10);
    column->setSpacing(7);

    m_header = new QHBoxLayout;
    m_header->setSpacing(4);
    m_badgeText = WidgetKit::label<BubbleText>("dialogueBadge", ThemeTokens::badgeFont(8.5), this);
    m_badgeText->setMaxLines(1);
    // Stretch 1 lets the badge text take the spare width, which keeps the close button at the
    // right edge.
    m_header->addWidget(m_badgeText, 1, Qt::AlignVCenter);
    m_header->addSpacing(6);
    m_close = new PaintedButton(this);
    m_close->setObjectName(QStringLiteral("dialogueClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setLabelText(L10n::closeButton());
    m_close->setFixedSize(15, 15);
    m_close->setPreferredSize(QSize(15, 15));
    m_header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(m_header);

    m_message = WidgetKit::label<BubbleText>("dialogueMessage", ThemeTokens::bodyFont(11.5, Weight::medium), this);
    m_message->setLineSpacing(2.5);
    // The message gives way first when the bubble is bounded, down to one line.
    column->addWidget(m_message, 1);

    m_actionRow = new QWidget(this);
    m_actionRow->setObjectName(QStringLiteral("dialogueActions"));
    // The row wraps rather than cut a title: the buttons of a long-worded prompt take a second line.
    m_actionLayout = new FlowRowLayout(m_actionRow);
    m_actionLayout->setContentsMargins(0, 2, 0, 0);
    m_actionLayout->setSpacing(6);
    column->addWidget(m_actionRow);
    m_actionRow->hide();

    // The card only reports the close; whoever holds it decides what closing does.
    connect(m_close, &QAbstractButton::clicked, this, &DialogueCardView::closeRequested);
    // The accent for no category, so the card has a colour before the first `display`.
    m_accent = categoryAccentColor(std::nullopt);
    // Runs before any badge icon exists, which is why `applyLook` checks `m_badgeIcon` for null.
    applyLook();
}

void DialogueCardView::display(const DialogueMessage& message, const QColor& accent)
{
    // The symbol is rebuilt when its name changes, or when there is none yet. Index 0 puts it
    // before the badge text.
    if (message.badgeIcon() != m_iconName || !m_badgeIcon) {
        m_iconName = message.badgeIcon();
        delete m_badgeIcon;
        m_badgeIcon = new SymbolView(m_iconName, 9.5, this);
        m_badgeIcon->setObjectName(QStringLiteral("dialogueBadgeIcon"));
        m_header->insertWidget(0, m_badgeIcon, 0, Qt::AlignVCenter);
    }
    // Hidden, not deleted, for a badge that starts with an emoji, so the same symbol comes back
    // for the next badge.
    m_badgeIcon->setVisible(!startsWithEmoji(message.badgeText()));
    m_badgeText->setText(message.badgeText());
    m_message->setText(message.text());
    rebuildActions(message.actions());
    // A new accent recolours the buttons as well, through `applyLook`. Otherwise only the symbol
    // gets the accent, which a freshly created symbol still needs.
    if (accent != m_accent) {
        m_accent = accent;
        applyLook();
    } else {
        m_badgeIcon->setColor(m_accent);
    }
    // Lets the bubble measure the card again for the new texts and buttons.
    updateGeometry();
}

// Each action becomes a key of id, title, icon and style number joined by newlines, plus "\noff"
// when disabled. An unchanged list keeps the buttons as they are. Buttons carry only their place,
// so the caller looks up the live action by index.
void DialogueCardView::rebuildActions(const QList<DialogueAction>& actions)
{
    QStringList keys;
    QList<DialogueActionStyle> styles;
    for (const DialogueAction& a : actions) {
        keys.append(a.id + u'\n' + a.title + u'\n' + a.icon + u'\n' + QString::number(int(a.style)) +
                    (a.isEnabled ? QString() : QStringLiteral("\noff")));
        styles.append(a.style);
    }
    if (keys == m_actionKeys)
        return;
    m_actionKeys = keys;
    m_styles = styles;
    // Frees the layout's items first, then the button widgets they pointed to.
    while (QLayoutItem* item = m_actionLayout->takeAt(0))
        delete item;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < actions.size(); ++i) {
        const DialogueAction& a = actions[i];
        auto* button = new PaintedButton(m_actionRow);
        button->setObjectName(QStringLiteral("dialogueAction"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setLabelText(a.title);
        button->setProperty("actionId", a.id);
        // An emoji title gets no symbol, and the stored property records that, so painting skips
        // it too.
        const QString symbol = startsWithEmoji(a.title) ? QString() : a.icon;
        button->setProperty("actionIcon", symbol);
        button->setEnabled(a.isEnabled);
        const QFontMetricsF metrics(actionFont(a.style));
        // Example: a 40-point title with a symbol gives natural = ceil(13 + 40 + 18) = 71. The
        // height is the font's height plus 9, rounded up.
        const double icon = symbol.isEmpty() ? 0 : kActionIcon + 4;
        const int height = int(std::ceil(metrics.height() + 2 * kActionPadY));
        const int natural = int(std::ceil(icon + metrics.horizontalAdvance(a.title) + 2 * kActionPadX));
        const int least = int(std::ceil(icon + metrics.horizontalAdvance(kEllipsis) + 2 * kActionPadX));
        button->setPreferredSize(QSize(natural, height));
        // The minimum is the ellipsis width, or the natural width when the title is even shorter,
        // so a minimum never exceeds the preferred size.
        button->setMinimumSize(std::min(natural, least), height);
        // A Preferred width lets the flow layout narrow a too-wide button down to its minimum; the
        // height stays fixed.
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The button emits its index in this list, captured when it was built.
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT actionTriggered(i); });
        m_actionLayout->addWidget(button);
        // Shown now, not in a later turn: the bubble is measured right after this.
        button->show();
        m_buttons.append(button);
    }
    // No row (and no gap above it) without actions.
    m_actionRow->setVisible(!m_buttons.isEmpty());
    // New buttons have no painter until this runs.
    applyLook();
}

void DialogueCardView::applyLook()
{
    const ColorScheme scheme = m_scheme;
    const bool dark = scheme == ColorScheme::dark;
    if (m_badgeIcon)
        m_badgeIcon->setColor(m_accent);
    m_badgeText->setColor(ThemeTokens::secondary(scheme));
    m_message->setColor(ThemeTokens::primary(scheme));
    const QColor closeColor = withOpacity(ThemeTokens::secondary(scheme), 0.7);
    // The mark is inset 3 points on each side, so it fills a 9×9 square in the 15×15 button.
    m_close->setLabelPainter([closeColor](QPainter& p, const QRectF& r) {
        Symbols::paint(p, QStringLiteral("xmark"), r.adjusted(3, 3, -3, -3), closeColor);
    });
    for (int i = 0; i < m_buttons.size(); ++i) {
        PaintedButton* button = m_buttons[i];
        const bool primary = m_styles.value(i) == DialogueActionStyle::primary;
        // Primary buttons are washed with the accent. Others get a faint white wash in dark and a
        // faint black one in light; their border is 15% white in both schemes.
        const QColor fill = primary ? withOpacity(m_accent, 0.24)
                                    : (dark ? withOpacity(Qt::white, 0.08) : withOpacity(Qt::black, 0.05));
        const QColor border = primary ? withOpacity(m_accent, 0.6) : withOpacity(Qt::white, 0.15);
        const QColor ink = primary ? ThemeTokens::primary(scheme) : ThemeTokens::secondary(scheme);
        const QFont font = actionFont(m_styles.value(i));
        const QString icon = button->property("actionIcon").toString();
        // The painter reads the button's enabled state and label each time it paints, so those can
        // change without rebuilding the painter.
        button->setLabelPainter([button, fill, border, ink, font, icon](QPainter& p, const QRectF& r) {
            // A button kept for what it did is faded.
            if (!button->isEnabled())
                p.setOpacity(0.6);
            const QPainterPath shape = glassShape(r, 8);
            p.fillPath(shape, fill);
            strokeInside(p, r, 8, border, 0.75);
            QRectF content = r.adjusted(kActionPadX, 0, -kActionPadX, 0);
            const QFontMetricsF metrics(font);
            const double iconWidth = icon.isEmpty() ? 0 : kActionIcon + 4;
            // The title is elided to the width left after the padding and the symbol, never below
            // zero.
            const QString title =
                TextFit::elided(metrics, button->labelText(), std::max(0.0, content.width() - iconWidth));
            const double used = iconWidth + metrics.horizontalAdvance(title);
            // The symbol and title are centred as one group. Example: a group 50 points wide in 60
            // of content starts 5 points in. A group that fills the width starts at the left.
            double x = content.left() + std::max(0.0, (content.width() - used) / 2);
            if (!icon.isEmpty()) {
                Symbols::paint(p, icon, QRectF(x, r.center().y() - kActionIcon / 2, kActionIcon, kActionIcon), ink);
                x += iconWidth;
            }
            p.setFont(font);
            p.setPen(ink);
            p.drawText(QRectF(x, r.top(), content.right() - x + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       title);
        });
    }
}

void DialogueCardView::setScheme(ColorScheme scheme)
{
    m_scheme = scheme;
    applyLook();
}
