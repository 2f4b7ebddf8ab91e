#include "MenuRowTip.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

namespace {

constexpr char kTextProperty[] = "nookRowTip";
// Between the text and the tip's frame.
constexpr int kPadding = 3;
// Between the row's ends and the tip's.
constexpr int kInset = 4;
// Between the tip and its row or what it keeps clear of.
constexpr int kGap = 2;

bool liesAcross(const QRect& r, const QRect& row)
{
    return r.intersects(row) && r.top() <= row.top() && r.bottom() >= row.bottom();
}

// The widest stretch of the row's span [left, right] outside what lies across the row; none if nothing does.
std::optional<std::pair<int, int>> freePart(const QRect& row, int left, int right, const QList<QRect>& avoid)
{
    QList<QRect> across;
    for (const QRect& r : avoid)
        if (liesAcross(r, row))
            across.append(r);
    if (across.isEmpty())
        return std::nullopt;
    std::sort(across.begin(), across.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    std::pair<int, int> widest{left, left - 1};
    int from = left;
    const auto consider = [&](int to) {
        if (to - from > widest.second - widest.first)
            widest = {from, to};
    };
    for (const QRect& r : across) {
        consider(std::min(right, r.left() - 1 - kGap));
        from = std::max(from, r.right() + 1 + kGap);
    }
    consider(right);
    return widest;
}

// Tells when a tooltip window other than `own` is about to show (before it is on the screen), and when one has
// gone.
class OtherTooltips final : public QObject
{
public:
    OtherTooltips(QWidget& own, std::function<void()> showing, std::function<void()> gone)
        : QObject(&own), m_own(own), m_showing(std::move(showing)), m_gone(std::move(gone))
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched != &m_own && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::ToolTip)
            (type == QEvent::Show ? m_showing : m_gone)();
        return false;
    }

private:
    const QWidget& m_own;
    std::function<void()> m_showing;
    std::function<void()> m_gone;
};

} // namespace

MenuRowTip::MenuRowTip(QMenu& menu) : QWidget(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput), m_menu(menu)
{
    setObjectName(QStringLiteral("menuRowTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    m_otherTips = new OtherTooltips(
        *this, [this] { hide(); }, [this] { scheduleRefresh(); });
    follow(menu);
}

void MenuRowTip::follow(QMenu& submenu)
{
    submenu.installEventFilter(this);
    // The active row changed, by the pointer, the keys or the menu's own timers.
    connect(&submenu, &QMenu::hovered, this, &MenuRowTip::scheduleRefresh);
}

void MenuRowTip::setText(QAction& row, const QString& text)
{
    row.setProperty(kTextProperty, text);
}

QString MenuRowTip::text(const QAction& row)
{
    return row.property(kTextProperty).toString();
}

QRect MenuRowTip::placement(const QRect& row, const std::function<QSize(int)>& sizeAt, const QRect& screen,
                            const QList<QRect>& avoid)
{
    const int left = std::max(row.left(), screen.left());
    const int right = std::min(row.right(), screen.right());
    std::vector<std::pair<int, int>> spans{{left, right}};
    // A part much narrower than the row would show little of the text on each line.
    if (const auto part = freePart(row, left, right, avoid); part && 2 * (part->second - part->first) >= right - left)
        spans.push_back(*part);
    for (const bool below : {true, false}) {
        for (const auto& [from, to] : spans) {
            const QSize size = sizeAt(to - from + 1);
            int top = row.bottom() + 1 + kGap;
            if (!below) {
                int bottom = row.top();
                for (const QRect& r : avoid)
                    if (liesAcross(r, row) && r.left() <= to && r.right() >= from)
                        bottom = std::min(bottom, r.top());
                top = bottom - kGap - size.height();
            }
            const QRect tip(QPoint(from, top), size);
            const bool clear =
                std::none_of(avoid.begin(), avoid.end(), [&](const QRect& r) { return r.intersects(tip); });
            if (clear && screen.contains(tip))
                return tip;
        }
    }
    return {};
}

MenuRowTip::Lines MenuRowTip::layOut(const QString& text, const QFont& font, qreal width)
{
    return TextFit::tipLines(text, font, width, kLines);
}

// Input, and a submenu that opens, closes or moves, may change which row is active and what the tip must keep
// clear of; the menu has handled the input when the refresh runs.
bool MenuRowTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == &m_menu) {
            hideTip();
            break;
        }
        scheduleRefresh();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Leave:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
        scheduleRefresh();
        break;
    default:
        break;
    }
    return false;
}

void MenuRowTip::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, &MenuRowTip::refresh, Qt::QueuedConnection);
}

void MenuRowTip::hideTip()
{
    QCoreApplication::instance()->removeEventFilter(m_otherTips);
    m_row = nullptr;
    m_laidOut.clear();
    m_shown.clear();
    hide();
}

void MenuRowTip::refresh()
{
    m_refreshScheduled = false;
    QMenu* menu = &m_menu;
    QAction* row = m_menu.isVisible() ? m_menu.activeAction() : nullptr;
    // A row active in the open submenu of the active row is the one the user is at.
    while (row && row->menu() && row->menu()->isVisible() && row->menu()->activeAction()) {
        menu = row->menu();
        row = menu->activeAction();
    }
    if (!row || text(*row).isEmpty()) {
        hideTip();
        return;
    }
    if (row != m_row) {
        if (!m_row)
            QCoreApplication::instance()->installEventFilter(m_otherTips);
        m_row = row;
        m_text = text(*row);
        m_laidOut.clear();
    }
    // Another tooltip shows (a line's own, where the pointer rests): the tip waits until it has gone.
    if (otherTipShows()) {
        hide();
        return;
    }
    const QRect local = menu->actionGeometry(row).adjusted(kInset, 0, -kInset, 0);
    // Clear of the row's open submenu and of the pointer, wherever the keys left it.
    QList<QRect> avoid{QRect(QCursor::pos(), QSize(1, 1))};
    if (row->menu() && row->menu()->isVisible())
        avoid.append(row->menu()->geometry());
    const QRect place = placement(
        QRect(menu->mapToGlobal(local.topLeft()), local.size()), [this](int width) { return laidOut(width).size; },
        menu->screen()->geometry(), avoid);
    if (place.isNull()) {
        hide();
        return;
    }
    // The lines of the width chosen.
    const auto chosen = std::find_if(m_laidOut.begin(), m_laidOut.end(),
                                     [&](const auto& laid) { return laid.second.size == place.size(); });
    if (chosen->second.lines != m_shown) {
        m_shown = chosen->second.lines;
        setWindowTitle(m_shown.join(QString()));
        update();
    }
    setGeometry(place);
    if (!isVisible()) {
        show();
        raise();
    }
}

bool MenuRowTip::otherTipShows() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this](const QWidget* window) {
        return window != this && window->windowType() == Qt::ToolTip && window->isVisible();
    });
}

const MenuRowTip::Laid& MenuRowTip::laidOut(int width)
{
    if (const auto found = m_laidOut.find(width); found != m_laidOut.end())
        return found->second;
    const int margin = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this) + kPadding;
    Lines lines = layOut(m_text, font(), std::max(1, width - 2 * margin));
    const qreal height = lines.lines.size() * QFontMetricsF(font()).lineSpacing();
    const QSize size(static_cast<int>(std::ceil(lines.width)) + 2 * margin,
                     static_cast<int>(std::ceil(height)) + 2 * margin);
    return m_laidOut.emplace(width, Laid{std::move(lines.lines), size}).first->second;
}

void MenuRowTip::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    const int margin = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this) + kPadding;
    const QFontMetricsF metrics(font());
    painter.setPen(palette().color(QPalette::ToolTipText));
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        painter.drawText(QPointF(margin, margin + metrics.ascent() + i * metrics.lineSpacing()), m_shown[i]);
}
