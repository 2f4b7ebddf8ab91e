#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTextDocument>
#include <QWidget>

class QAction;
class QMenu;

// The whole text of a menu row that shows it cut, in a tip of its own under the row (above it where the
// screen ends below). It shows while that row is the active one, whether the pointer or the keys made it so,
// also while the row's submenu is open, and goes as soon as another row is active (in the menu or in that
// submenu), no row is, or the menu closes. It is no wider than the row, so it covers neither the row nor a
// submenu beside it; the pointer passes through it. The window is named after the text it shows. Main thread
// only.
class MenuRowTip : public QWidget
{
    Q_OBJECT
public:
    // Follows `menu`, the top one, which must outlive the tip.
    explicit MenuRowTip(QMenu& menu);

    // Follows a submenu of the menu too, for as long as the submenu lives.
    void follow(QMenu& submenu);

    // The text `row` shows in the tip while it is active (plain text); none when empty.
    static void setText(QAction& row, const QString& text);
    static QString text(const QAction& row);

    // The row the tip shows for; null while it is hidden.
    QAction* row() const { return isVisible() ? m_row.data() : nullptr; }

    // Where a tip of `size` goes for a row at `row` on `screen` (global coordinates): under the row if it
    // fits there, else above it, kept on the screen.
    static QRect placement(const QRect& row, const QSize& size, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    // Shows the tip for the active row of the deepest open menu, or hides it.
    void refresh();
    void showFor(QMenu& menu, QAction& row);

    QMenu& m_menu;
    QPointer<QAction> m_row;
    QTextDocument m_text;
    bool m_refreshScheduled = false;
};
