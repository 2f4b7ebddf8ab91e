/*
 * Builds the calendar agenda card once and then only refills it: a header with a connected badge
 * or a small connect button, an access prompt with a large connect button, a row for an empty
 * agenda, and a fixed set of event rows. The constructor creates every widget up front.
 * `updateContent` toggles visibility, sets texts and sizes, and stores each row's bar colour,
 * badge colour and meeting link. It runs on calendar changes, pet-name changes, each show and
 * `refresh`. The painters read those stored values at paint time, so they must be set before the
 * matching `update()`.
 */
#include "CalendarAgendaCard.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "engine/MeetingLinkOpener.h"
#include "services/CalendarManager.h"
#include "ui/hud/AgendaRules.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"
#include "ui/theme/TextFit.h"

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

// The pet's name as it goes into the prompt: a very long one is shortened so the prompt still wraps.
constexpr double kPromptNameWidth = 160;

// Size of a single line of text plus padding on each side, rounded up so the text never clips: an
// advance of 40.3 with padX 6 gives ceil(52.3) = 53.
QSize textSize(const QFont& font, const QString& text, double padX, double padY)
{
    const QFontMetricsF metrics(font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(text) + 2 * padX)),
                 int(std::ceil(metrics.height() + 2 * padY)));
}

} // namespace

// The widgets are built in display order: header, prompt, empty row, then the event list. All rows
// exist from the start and are only hidden or shown later.
CalendarAgendaCard::CalendarAgendaCard(CalendarManager& calendar, PetState& pet, MeetingLinkOpener& meetingLinks,
                                       const Clock& clock, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_pet(pet), m_meetingLinks(meetingLinks), m_clock(clock), m_look(look)
{
    setObjectName(QStringLiteral("calendarAgendaCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(buildHeader());
    column->addWidget(buildPrompt());
    column->addWidget(buildEmptyRow());
    auto* list = new QWidget(this);
    list->setObjectName(QStringLiteral("agendaList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    // `buildRow` writes into `m_rows[i]`, so `m_rows` must hold at least
    // `AgendaRules::maximumRows` entries.
    for (int i = 0; i < AgendaRules::maximumRows; ++i)
        rows->addWidget(buildRow(i));
    column->addWidget(list);

    connect(&calendar, &CalendarManager::changed, this, &CalendarAgendaCard::updateContent);
    connect(&pet, &PetState::nameChanged, this, &CalendarAgendaCard::updateContent);
    // Must come last, because `updateContent` dereferences every member pointer that the build
    // functions set.
    refresh();
}

QWidget* CalendarAgendaCard::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_titleSymbol = new SymbolView(QStringLiteral("calendar.badge.clock"), 11, header);
    m_titleSymbol->setColor(AgendaRules::coral());
    m_title = label(QStringLiteral("agendaTitle"), ThemeTokens::titleFont(11, Weight::semibold), header);
    row->addWidget(m_titleSymbol);
    row->addWidget(m_title);
    row->addStretch(1);

    // The badge draws a 5 px green dot at the left and its text 8 px in, with an 8 px refresh
    // arrow flush right. `updateContent` sizes the button to leave exactly that room.
    m_connectedBadge = new PaintedButton(header);
    m_connectedBadge->setObjectName(QStringLiteral("agendaConnectedBadge"));
    m_connectedBadge->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QFont font = ThemeTokens::badgeFont(8);
        const QColor secondary = m_look.secondary();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Qt::green));
        p.drawEllipse(QRectF(r.left(), r.center().y() - 2.5, 5, 5));
        p.setFont(font);
        p.setPen(secondary);
        // Measured at paint time with the same 8 pt badge font `updateContent` uses for the fixed
        // size, so the text rect matches the space reserved for it.
        const double textWidth = QFontMetricsF(font).horizontalAdvance(m_connectedBadge->labelText());
        p.drawText(QRectF(r.left() + 8, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_connectedBadge->labelText());
        Symbols::paint(p, QStringLiteral("arrow.clockwise"), QRectF(r.right() - 8, r.center().y() - 4, 8, 8),
                       secondary);
    });
    // A click only asks the manager to reload; new rows appear when its `changed` signal reaches
    // `updateContent`.
    connect(m_connectedBadge, &QAbstractButton::clicked, this, [this] { m_calendar.refreshCalendarEvents(); });
    row->addWidget(m_connectedBadge);

    // Shown instead of the connected badge while the calendar is not authorized.
    m_connectSmall = new PaintedButton(header);
    m_connectSmall->setObjectName(QStringLiteral("agendaConnectButton"));
    m_connectSmall->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor accent = ThemeTokens::accent();
        fillCapsule(p, r, withOpacity(accent, 0.12));
        p.setFont(ThemeTokens::badgeFont(8.5));
        p.setPen(accent);
        p.drawText(r, Qt::AlignCenter, m_connectSmall->labelText());
    });
    // Both connect buttons only request access. The card swaps between badge and buttons the next
    // time `updateContent` runs.
    connect(m_connectSmall, &QAbstractButton::clicked, this, [this] { m_calendar.requestCalendarAccess(); });
    row->addWidget(m_connectSmall);
    return header;
}

QWidget* CalendarAgendaCard::buildPrompt()
{
    // Holds the access prompt; `updateContent` shows it only while the calendar is not authorized.
    auto* box = new PaintedWidget(WidgetKit::glassCardPainter(8, &m_look.scheme, GlassMaterial::thin), this);
    box->setObjectName(QStringLiteral("agendaPromptBox"));
    m_prompt = box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 8, 4, 8);
    column->setSpacing(6);
    m_promptText = label(QStringLiteral("agendaPrompt"), ThemeTokens::bodyFont(9.5), box);
    m_promptText->setWordWrap(true);
    m_promptText->setAlignment(Qt::AlignCenter);
    // Takes the pointer for its tooltip, which holds the prompt with the whole name when the name is cut.
    m_promptText->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    column->addWidget(m_promptText);

    m_connectLarge = new TactileButton(box);
    m_connectLarge->setObjectName(QStringLiteral("agendaConnectLargeButton"));
    // The icon (10 px), a 4 px gap and the text are centred as one group. With textWidth 60 and a
    // centre x of 100, left = 100 − 37 = 63: the icon spans 63–73 and the text starts at 77.
    m_connectLarge->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor accent = ThemeTokens::accent();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(accent, 0.18));
        p.drawPath(glassShape(r, 7));
        const QFont font = ThemeTokens::bodyFont(10, Weight::semibold);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(m_connectLarge->labelText());
        const double left = r.center().x() - (10 + 4 + textWidth) / 2;
        Symbols::paint(p, QStringLiteral("calendar.badge.plus"), QRectF(left, r.center().y() - 5, 10, 10), accent);
        p.setFont(font);
        p.setPen(accent);
        p.drawText(QRectF(left + 14, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_connectLarge->labelText());
    });
    connect(m_connectLarge, &QAbstractButton::clicked, this, [this] { m_calendar.requestCalendarAccess(); });
    column->addWidget(m_connectLarge, 0, Qt::AlignHCenter);
    return box;
}

QWidget* CalendarAgendaCard::buildEmptyRow()
{
    // The stretches on both sides keep the symbol and the wrapped text centred together.
    auto* box = new PaintedWidget(WidgetKit::glassCardPainter(8, &m_look.scheme), this);
    box->setObjectName(QStringLiteral("agendaEmptyRow"));
    m_emptyRow = box;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 8, 6, 8);
    row->setSpacing(6);
    m_emptySymbol = new SymbolView(QStringLiteral("sun.max.fill"), 12, box);
    m_emptySymbol->setColor(QColor(255, 204, 0));
    m_emptyText = label(QStringLiteral("agendaEmptyText"), ThemeTokens::bodyFont(10), box);
    m_emptyText->setWordWrap(true);
    row->addStretch(1);
    row->addWidget(m_emptySymbol);
    row->addWidget(m_emptyText, 0);
    row->addStretch(1);
    return box;
}

// Every row's parts live in `m_rows[index]`. The painters capture `this` and `index` rather than
// values, so each paint reads the current colour and label.
QWidget* CalendarAgendaCard::buildRow(int index)
{
    Row& r = m_rows[index];
    r.box = new PaintedWidget(WidgetKit::glassCardPainter(8, &m_look.scheme), this);
    r.box->setObjectName(QStringLiteral("agendaRow%1").arg(index));
    auto* row = new QHBoxLayout(r.box);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(7);

    r.bar = new PaintedWidget(r.box);
    r.bar->setObjectName(QStringLiteral("agendaRowBar"));
    // The bar keeps a fixed 4×26 slot but paints a 3.5 px-wide rounded stripe in `barColor`.
    r.bar->setFixedSize(4, 26);
    r.bar->setPainter([this, index](QPainter& p, const QRectF& rect) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_rows[index].barColor);
        p.drawRoundedRect(QRectF(rect.left(), rect.top(), 3.5, rect.height()), 2, 2);
    });
    row->addWidget(r.bar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    r.title = new ElidedLabel(r.box);
    r.title->setObjectName(QStringLiteral("agendaRowTitle"));
    r.title->setFont(ThemeTokens::bodyFont(10.5, Weight::semibold));
    texts->addWidget(r.title);
    auto* timeLine = new QHBoxLayout;
    timeLine->setSpacing(4);
    r.time = label(QStringLiteral("agendaRowTime"), ThemeTokens::monoFont(9), r.box);
    timeLine->addWidget(r.time);
    r.badgeBox = new PaintedWidget(r.box);
    r.badgeBox->setObjectName(QStringLiteral("agendaRowBadgeBox"));
    // The capsule is tinted at 18% of `badgeColor`, which `updateContent` sets before calling
    // `update()` on this box.
    r.badgeBox->setPainter([this, index](QPainter& p, const QRectF& rect) {
        fillCapsule(p, rect, withOpacity(m_rows[index].badgeColor, 0.18));
    });
    auto* badgeLayout = new QHBoxLayout(r.badgeBox);
    badgeLayout->setContentsMargins(4, 1, 4, 1);
    r.badge = label(QStringLiteral("agendaRowBadge"), ThemeTokens::badgeFont(7.5), r.badgeBox);
    badgeLayout->addWidget(r.badge);
    timeLine->addWidget(r.badgeBox);
    timeLine->addStretch(1);
    texts->addLayout(timeLine);
    row->addLayout(texts, 1);

    r.join = new PaintedButton(r.box);
    r.join->setObjectName(QStringLiteral("agendaRowJoin"));
    // Same centring as the large connect button, with an 8 px video icon and a 3 px gap.
    // `updateContent` adds 8 + 3 = 11 to the width for them.
    r.join->setLabelPainter([this, index](QPainter& p, const QRectF& rect) {
        const QColor coral = AgendaRules::coral();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(coral, 0.2));
        p.drawPath(glassShape(rect, 6));
        const QFont font = ThemeTokens::badgeFont(8.5);
        const QString text = m_rows[index].join->labelText();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const double left = rect.center().x() - (8 + 3 + textWidth) / 2;
        Symbols::paint(p, QStringLiteral("video.fill"), QRectF(left, rect.center().y() - 4, 8, 8), coral);
        p.setFont(font);
        p.setPen(coral);
        p.drawText(QRectF(left + 11, rect.top(), textWidth + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    });
    // Opens whatever link the last `updateContent` stored for this row.
    connect(r.join, &QAbstractButton::clicked, this, [this, index] { openLink(index); });
    row->addWidget(r.join);
    return r.box;
}

void CalendarAgendaCard::openLink(int index)
{
    m_meetingLinks.open(m_rows[index].link);
}

// The row badges depend on the clock's current time, and no signal here tracks time passing.
// Recomputing on each show keeps them current.
void CalendarAgendaCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateContent();
}

void CalendarAgendaCard::refresh()
{
    applyColors();
    updateContent();
}

// Reads the authorization state and the upcoming events once. It then fills the header, the
// prompt, the empty row and every row slot from that single snapshot.
void CalendarAgendaCard::updateContent()
{
    const AppLanguage language = m_look.language;
    const bool authorized = m_calendar.isAuthorized();
    const QList<CalendarEventItem>& events = m_calendar.upcomingEvents();

    m_title->setText(L10n::hudCalendarTitle(language));
    m_connectedBadge->setVisible(authorized);
    m_connectSmall->setVisible(!authorized);
    const QString connected = L10n::hudCalendarConnected(language);
    m_connectedBadge->setLabelText(connected);
    const QSize badgeText = textSize(ThemeTokens::badgeFont(8), connected, 0, 0);
    // Width = text + 8 (dot and gap) + 3 + 8 (arrow) + 2. Height is at least 10 so the 8 px arrow
    // fits even with a short font. A 40×11 text gives 61×11.
    m_connectedBadge->setFixedSize(badgeText.width() + 8 + 3 + 8 + 2, std::max(badgeText.height(), 10));
    const QString connect = L10n::hudCalendarConnect(language);
    m_connectSmall->setLabelText(connect);
    // The small connect capsule is padded 6 px at each side and 2.5 px at top and bottom around
    // its text.
    m_connectSmall->setFixedSize(textSize(ThemeTokens::badgeFont(8.5), connect, 6, 2.5));
    m_connectLarge->setLabelText(connect);
    const QSize large = textSize(ThemeTokens::bodyFont(10, Weight::semibold), connect, 10, 4.5);
    // Adds 14 to the width for the 10 px icon and its 4 px gap drawn by the painter.
    m_connectLarge->setFixedSize(large.width() + 14, large.height());

    m_prompt->setVisible(!authorized);
    // The pet's name is cut to 160 px. The tooltip holds the full prompt only when the cut changed
    // the name; otherwise the tip list is empty.
    const QString name = TextFit::elided(QFontMetricsF(m_promptText->font()), m_pet.name(), kPromptNameWidth);
    m_promptText->setText(L10n::hudCalendarAccessPrompt(name, language));
    WidgetKit::setCutTextTip(*m_promptText, name == m_pet.name()
                                                ? QStringList()
                                                : QStringList{L10n::hudCalendarAccessPrompt(m_pet.name(), language)});

    // Shown only when authorized with no events; unauthorized, the prompt takes its place.
    m_emptyRow->setVisible(authorized && events.isEmpty());
    m_emptyText->setText(L10n::hudCalendarNoEvents(language));

    const QDateTime now = m_clock.now();
    const QString join = L10n::hudCalendarJoin(language);
    for (int i = 0; i < AgendaRules::maximumRows; ++i) {
        Row& row = m_rows[i];
        // Events beyond `maximumRows` get no row. A hidden row drops its link so a later click
        // can't open a stale one.
        const bool shown = authorized && i < events.size();
        row.box->setVisible(shown);
        if (!shown) {
            row.link.reset();
            continue;
        }
        const CalendarEventItem& event = events[i];
        // Stored before `bar->update()` because the bar's painter reads `barColor` when it paints.
        row.barColor = AgendaRules::barColor(event.calendarColorHex);
        row.bar->update();
        row.title->setFullText(event.title);
        row.time->setText(event.formattedTimeRange());
        // When no badge applies the box is hidden. Otherwise "now" badges are red and all others
        // orange.
        const std::optional<AgendaRules::Badge> badge = AgendaRules::badge(event, now);
        row.badgeBox->setVisible(badge.has_value());
        if (badge) {
            row.badge->setText(AgendaRules::badgeText(*badge, language));
            row.badgeColor = badge->isNow ? QColor(Qt::red) : QColor(255, 149, 0);
            setTextColor(row.badge, row.badgeColor);
            row.badgeBox->update();
        }
        // The link is kept even when not joinable. The join button is hidden in that case, so
        // `openLink` is only reached through a visible button.
        row.link = event.meetingURL;
        // A link that fails the meeting-link check gets no button: it would do nothing.
        const bool joinable = MeetingLinkOpener::accepts(row.link);
        row.join->setVisible(joinable);
        row.join->setLabelText(join);
        const QSize joinText = textSize(ThemeTokens::badgeFont(8.5), join, 6, 3.5);
        // The join button width is the text padded by 6 px at each side, plus 11 for the icon and
        // gap.
        row.join->setFixedSize(joinText.width() + 11, joinText.height());
    }
}

// Labels take the look's secondary colour, and row titles the primary colour.
void CalendarAgendaCard::applyColors()
{
    const QColor primary = m_look.primary();
    const QColor secondary = m_look.secondary();
    setTextColor(m_title, secondary);
    setTextColor(m_promptText, secondary);
    setTextColor(m_emptyText, secondary);
    for (Row& row : m_rows) {
        setTextColor(row.title, primary);
        setTextColor(row.time, secondary);
    }
    update();
    // `findChildren` searches recursively, so every nested painted widget repaints too. Their
    // painters read the look's colours only at paint time.
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->update();
}
