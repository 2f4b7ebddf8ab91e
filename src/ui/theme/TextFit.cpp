#include "TextFit.h"

namespace TextFit {

namespace {

Listener& listener()
{
    static Listener instance;
    return instance;
}

} // namespace

void setListener(Listener value)
{
    listener() = std::move(value);
}

void reportCut(const QString& text, const QString& shown)
{
    if (listener())
        listener()(text, shown);
}

QString elided(const QFontMetricsF& metrics, const QString& text, double width, Qt::TextElideMode mode)
{
    QString shown = metrics.elidedText(text, mode, width);
    if (shown != text)
        reportCut(text, shown);
    return shown;
}

} // namespace TextFit
