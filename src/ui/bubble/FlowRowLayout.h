#pragma once

#include <QLayout>
#include <QList>

// Items left to right at their preferred sizes, with `spacing` between them, starting a new row, `spacing`
// below, where the next item would pass the right edge. An item wider than the whole width gets a row of
// its own at that width. The preferred width is everything on one row; the height follows the width.
class FlowRowLayout : public QLayout
{
public:
    explicit FlowRowLayout(QWidget* parent = nullptr);
    ~FlowRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The number of rows at `width`.
    int rowCount(int width) const;

private:
    // Lays the items out in `rect` (placing them when `apply`); returns the height used and the row count.
    int arrange(const QRect& rect, bool apply, int* rows = nullptr) const;

    QList<QLayoutItem*> m_items;
};
