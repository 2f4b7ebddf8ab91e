#pragma once

#include <QFontMetricsF>
#include <QString>

#include <functional>

// Every place that shortens a text with "…" to fit its box goes through elided(), which tells a listener
// (tests set one) what was cut, so a layout that cuts a text shows up. Main thread only.
namespace TextFit {

// Told the whole text and what shows of it, each time a text is shortened.
using Listener = std::function<void(const QString& text, const QString& shown)>;
void setListener(Listener listener);
// Reports a text that does not show whole for a reason of its own (a line limit, a wrapped box).
void reportCut(const QString& text, const QString& shown);

// `text` shortened to `width` with an ellipsis (as QFontMetricsF::elidedText), reported when cut.
QString elided(const QFontMetricsF& metrics, const QString& text, double width,
               Qt::TextElideMode mode = Qt::ElideRight);

} // namespace TextFit
