#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <functional>

// Every place that shortens a text with "…" to fit its box goes through elided(), which tells a listener
// (tests set one) what was cut, so a layout that cuts a text shows up. A text shown cut has its whole in a
// tip of a few lines (tipLines(), wholeTextTip()). Main thread only.
namespace TextFit {

// Told the whole text and what shows of it, each time a text is shortened.
using Listener = std::function<void(const QString& text, const QString& shown)>;
void setListener(Listener listener);
// Reports a text that does not show whole for a reason of its own (a line limit, a wrapped box).
void reportCut(const QString& text, const QString& shown);

// `text` shortened to `width` with an ellipsis (as QFontMetricsF::elidedText), reported when cut.
QString elided(const QFontMetricsF& metrics, const QString& text, double width,
               Qt::TextElideMode mode = Qt::ElideRight);

// `text` on one line: its tabs and its line and paragraph breaks show as spaces.
QString oneLine(const QString& text);

// The most lines a tip holding a cut text's whole has: enough for any text of ordinary length, and few enough
// to fit above or below a row anywhere on a screen.
inline constexpr int kTipLines = 5;
// How wide the panel's tips are, in average characters of the tooltip font.
inline constexpr int kTipChars = 66;

// `text` in lines at most `width` wide as a tip shows it: at most `maxLines`, the last cut with "…" where the
// text goes on. Each line keeps the blank it was broken at, so together they read as the text.
struct TipLines
{
    QStringList lines;
    // The widest line, without the blanks it ends in.
    qreal width = 0;
    // Whether the text goes on past the last line.
    bool cut = false;
};
TipLines tipLines(const QString& text, const QFont& font, qreal width, int maxLines = kTipLines);

// The tooltip of a widget that shows `texts` cut: each whole (on one line, see oneLine()) from a line of its
// own, in at most kTipLines lines kTipChars average characters of the tooltip font wide, the last cut with "…"
// where they go on. Plain text, as rich text that keeps those lines and shows markup as text; empty for no texts.
QString wholeTextTip(const QStringList& texts);

} // namespace TextFit
