/*
 * Lays out items left to right in rows, wrapping when the next item would pass the right edge.
 * `arrange` does all the work: `setGeometry` calls it to place the items, while `heightForWidth`
 * and `rowCount` call it with the same rules only to measure. `sizeHint` is the single-row width.
 * `minimumSize` is the largest item minimum, so the layout can narrow to one item per row. The
 * layout owns its items and deletes them on destruction.
 */
#include "FlowRowLayout.h"

#include <QWidget>

#include <algorithm>

FlowRowLayout::FlowRowLayout(QWidget* parent) : QLayout(parent) {}

FlowRowLayout::~FlowRowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowRowLayout::takeAt(int index)
{
    // An out-of-range index returns null, which ends the `while (takeAt(0))` loops that empty the
    // layout.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowRowLayout::heightForWidth(int width) const
{
    // Returns the height with margins included; the rect's height is never read.
    return arrange(QRect(0, 0, width, 0), false);
}

int FlowRowLayout::rowCount(int width) const
{
    int rows = 0;
    arrange(QRect(0, 0, width, 0), false, &rows);
    return rows;
}

QSize FlowRowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        width += (width > 0 ? spacing() : 0) + s.width();
        height = std::max(height, s.height());
    }
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowRowLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    QSize least;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRowLayout::arrange(const QRect& rect, bool apply, int* rows) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // A negative spacing (unset) counts as no gap.
    const int gap = std::max(0, spacing());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    int count = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        QSize s = item->sizeHint();
        // An item is clipped to the row width, but never below its own minimum. Example: preferred
        // 250, minimum 40, row 200 gives 200; with a row of 30 it gives 40, which overflows.
        s.setWidth(std::min(s.width(), std::max(item->minimumSize().width(), area.width())));
        // `area.right() + 1` is the exclusive right edge. Example: at width 200 with a gap of 6,
        // items of 120 and 100 wrap, because 126 + 100 > 200. The first item of a row never wraps.
        if (count > 0 && x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        // A row is counted when an item lands at its start.
        if (x == area.x())
            ++count;
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + gap;
        rowHeight = std::max(rowHeight, s.height());
    }
    if (rows)
        *rows = count;
    // Example: two rows of 22 with a gap of 6 and a top margin of 2 return 22 + 6 + 22 + 2 = 52.
    // With no visible items, only the margins are returned.
    return y + rowHeight - area.y() + m.top() + m.bottom();
}
