#include "TextFit.h"

#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>

namespace TextFit {

namespace {

Listener& listener()
{
    static Listener instance;
    return instance;
}

qreal widthWithoutTrailingBlanks(const QString& line, const QFontMetricsF& metrics)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    return metrics.horizontalAdvance(line.left(end));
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

QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (c == QChar::Tabulation || c == QChar::LineFeed || c == QChar::CarriageReturn || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar(0x0B) || c == QChar(0x0C) || c == QChar(0x85))
            c = QChar::Space;
    return line;
}

TipLines tipLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    // A line holds no more characters than it is pixels wide (but for blank-width ones, which the cut then
    // shortens): the rest of a longer text is not laid out.
    const QString head = text.left(qsizetype(maxLines) * (static_cast<qsizetype>(width) + 1));
    QTextLayout layout(head, font);
    QTextOption option;
    // A text of one long word is broken too, rather than cut at the tip's edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    TipLines laid;
    int lastStart = 0;
    int end = 0;
    layout.beginLayout();
    while (laid.lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        end = lastStart + line.textLength();
        laid.lines.append(head.mid(lastStart, line.textLength()));
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    laid.cut = end < text.size() && !laid.lines.isEmpty();
    if (laid.cut)
        laid.lines.last() = metrics.elidedText(head.mid(lastStart) + u'…', Qt::ElideRight, width);
    for (const QString& line : laid.lines)
        laid.width = std::max(laid.width, widthWithoutTrailingBlanks(line, metrics));
    return laid;
}

QString wholeTextTip(const QStringList& texts)
{
    const QFont font = QToolTip::font();
    const QFontMetricsF metrics(font);
    const qreal width = metrics.averageCharWidth() * kTipChars;
    QStringList lines;
    bool cut = false;
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        if (lines.size() == kTipLines) {
            // More follows the last line.
            if (!cut)
                lines.last() = metrics.elidedText(lines.last() + u'…', Qt::ElideRight, width);
            break;
        }
        const TipLines laid = tipLines(oneLine(text), font, width, kTipLines - int(lines.size()));
        lines += laid.lines;
        cut = laid.cut;
    }
    if (lines.isEmpty())
        return {};
    // Rich text, so that markup in the text shows as text; kept to these lines, where a label would wrap a short
    // tip again to make it less wide.
    return QStringLiteral("<p style=\"white-space:pre\">") + lines.join(u'\n').toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace TextFit
