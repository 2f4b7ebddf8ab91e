#include "MenuRowTip.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kTextProperty[] = "nookRowTip";
// Between the text and the tip's frame.
constexpr int kPadding = 3;
// Between the row's ends and the tip's, and between the row and the tip.
constexpr int kInset = 4;
constexpr int kGap = 2;

} // namespace

MenuRowTip::MenuRowTip(QMenu& menu) : QWidget(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput), m_menu(menu)
{
    setObjectName(QStringLiteral("menuRowTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    // A title of one long word is broken too, rather than cut at the tip's edge.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text.setDefaultTextOption(option);
    m_text.setDocumentMargin(kPadding);
    m_text.setUndoRedoEnabled(false);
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

QRect MenuRowTip::placement(const QRect& row, const QSize& size, const QRect& screen)
{
    QRect tip(QPoint(row.left(), row.bottom() + 1 + kGap), size);
    if (tip.bottom() > screen.bottom())
        tip.moveBottom(row.top() - 1 - kGap);
    tip.moveTop(std::max(tip.top(), screen.top()));
    tip.moveRight(std::min(tip.right(), screen.right()));
    tip.moveLeft(std::max(tip.left(), screen.left()));
    return tip;
}

// Input and a submenu that opens or closes may change which row is active; the menu has handled the input
// when the refresh runs.
bool MenuRowTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == &m_menu) {
            m_row = nullptr;
            hide();
            break;
        }
        scheduleRefresh();
        break;
    case QEvent::Show:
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
        m_row = nullptr;
        hide();
        return;
    }
    if (row != m_row || !isVisible())
        showFor(*menu, *row);
}

void MenuRowTip::showFor(QMenu& menu, QAction& row)
{
    m_row = &row;
    const QString shown = text(row);
    const QRect local = menu.actionGeometry(&row).adjusted(kInset, 0, -kInset, 0);
    const QRect area(menu.mapToGlobal(local.topLeft()), local.size());
    const int frame = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this);
    m_text.setDefaultFont(font());
    m_text.setPlainText(shown);
    m_text.setTextWidth(-1);
    const qreal widest = std::max(1, area.width() - 2 * frame);
    if (m_text.size().width() > widest)
        m_text.setTextWidth(widest);
    const QSize size(static_cast<int>(std::ceil(m_text.size().width())) + 2 * frame,
                     static_cast<int>(std::ceil(m_text.size().height())) + 2 * frame);
    setWindowTitle(shown);
    setGeometry(placement(area, size, menu.screen()->geometry()));
    show();
    raise();
    update();
}

void MenuRowTip::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    const int frame = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this);
    painter.translate(frame, frame);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    m_text.documentLayout()->draw(&painter, context);
}
