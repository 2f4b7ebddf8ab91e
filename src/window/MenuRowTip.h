#pragma once

#include "ui/theme/TextFit.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QMenu;

// The whole text of a menu row that shows it cut, in a tip of its own along the row. It shows while that row
// is the active one, whether the pointer or the keys made it so, also while the row's submenu is open, and
// goes as soon as another row is active (in the menu or in that submenu), no row is, or the menu closes. It
// shows at most kLines lines, the last cut with "…" where the text goes on. It never covers its row, the
// pointer or the row's open submenu (placed again as that submenu opens, moves or closes), and does not show
// where it cannot keep clear of them; the pointer passes through it. It gives way to any other tooltip of the
// application, such as the one a line of the open submenu shows where the pointer rests on it: it goes before
// that one shows, and comes back once it has gone, while its row is still the active one. So one tip shows at a
// time, and a line's own tooltip shows as it would without the tip. The window is named after the text it shows.
// Main thread only.
class MenuRowTip : public QWidget
{
    Q_OBJECT
public:
    // Enough for any title of ordinary length, even along the part of a row a submenu leaves free.
    static constexpr int kLines = TextFit::kTipLines;

    // Follows `menu`, the top one, which must outlive the tip.
    explicit MenuRowTip(QMenu& menu);

    // Follows a submenu of the menu too, for as long as the submenu lives.
    void follow(QMenu& submenu);

    // The text `row` shows in the tip while it is active (plain text); none when empty.
    static void setText(QAction& row, const QString& text);
    static QString text(const QAction& row);

    // The row the tip shows for; null while it is hidden.
    QAction* row() const { return isVisible() ? m_row.data() : nullptr; }

    // Where the tip for a row at `row` on `screen` goes, clear of everything in `avoid` (global coordinates).
    // Under the row, along the whole row, or else along the wider part of it that what lies across the row (a
    // submenu laid over the menu) leaves free, when that is at least half the row; failing both, the same above
    // the row and above what lies across it. `sizeAt` gives the tip's size when it may be at most that wide.
    // Null where no place is clear.
    static QRect placement(const QRect& row, const std::function<QSize(int width)>& sizeAt, const QRect& screen,
                           const QList<QRect>& avoid);

    // `text` in lines at most `width` wide as the tip shows it: at most kLines (TextFit::tipLines).
    using Lines = TextFit::TipLines;
    static Lines layOut(const QString& text, const QFont& font, qreal width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Laid
    {
        QStringList lines;
        QSize size;
    };

    void scheduleRefresh();
    // Shows the tip for the active row of the deepest open menu, in a clear place, or hides it.
    void refresh();
    void hideTip();
    // Whether a tooltip window other than this one shows.
    bool otherTipShows() const;
    // The row's text laid out in a tip at most `width` wide.
    const Laid& laidOut(int width);

    QMenu& m_menu;
    // Hears other tooltip windows show and hide, anywhere in the application, while the tip has a row.
    QObject* m_otherTips = nullptr;
    QPointer<QAction> m_row;
    QString m_text;
    // The row's text laid out at each width asked for since the row became the tip's.
    std::map<int, Laid> m_laidOut;
    QStringList m_shown;
    bool m_refreshScheduled = false;
};
