/*
 * Draws plain text as wrapped lines and tells layouts how much room it needs. wrapped breaks the
 * text for a width, and lines cuts that to what the height and maxLines allow, folding the rest
 * into an elided last line. paintEvent draws visibleLines row by row. heightForWidth wraps the
 * same way, so the requested height matches the number of lines drawn.
 */
#include "BubbleText.h"

#include "ui/theme/TextFit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QChar kEllipsis(0x2026);

} // namespace

BubbleText::BubbleText(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath the text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Drawing uses m_font, so later changes to the widget's own font have no effect until
    // setTextFont.
    m_font = font();
}

void BubbleText::setText(const QString& text)
{
    // Equal text skips the relayout and repaint.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void BubbleText::setTextFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void BubbleText::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void BubbleText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void BubbleText::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    updateGeometry();
}

void BubbleText::setMaxLines(int lines)
{
    // A negative count is stored as 0, which means no line limit.
    m_maxLines = std::max(0, lines);
    updateGeometry();
}

double BubbleText::lineHeight() const
{
    return QFontMetricsF(m_font).height();
}

QStringList BubbleText::wrapped(double width) const
{
    QString text = m_text;
    // Line separators make QTextLayout start a new line where the text had a newline.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of at least 1 lets a zero or negative width still lay out, one narrow line at a
        // time.
        line.setLineWidth(std::max(1.0, width));
        QString part = text.mid(line.textStart(), line.textLength());
        // Trailing spaces and separators are dropped, so they are neither drawn nor counted when
        // lines are compared.
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        out.append(part);
    }
    layout.endLayout();
    // Empty text still yields one empty line, so callers always get at least one.
    if (out.isEmpty())
        out.append(QString());
    return out;
}

int BubbleText::fittingLines(double height) const
{
    const double step = lineHeight() + m_lineSpacing;
    // A line fits when its glyphs do; the spacing after the last line is not needed.
    const int fit = int(std::floor((height + m_lineSpacing + 0.5) / step));
    // Example: line height 16, spacing 4, height 36 gives floor(40.5 / 20) = 2 lines, while height
    // 35 gives 1. At least one line is always kept.
    return std::max(1, fit);
}

QStringList BubbleText::lines(double width, double height) const
{
    QStringList all = wrapped(width);
    int limit = fittingLines(height);
    if (m_maxLines > 0)
        limit = std::min(limit, m_maxLines);
    if (all.size() <= limit)
        return all;
    // The last line that shows takes the rest of the text, shortened to the width.
    QStringList shown = all.mid(0, limit);
    QString rest = all.mid(limit - 1).join(u' ');
    const QString elided = QFontMetricsF(m_font).elidedText(rest + kEllipsis, Qt::ElideRight, width);
    // The shown line always ends in "…", however elidedText shortened it.
    shown.last() = elided.endsWith(kEllipsis) ? elided : elided + kEllipsis;
    // Reports the full text alongside what is actually shown.
    TextFit::reportCut(m_text, shown.join(u' '));
    return shown;
}

bool BubbleText::isComplete() const
{
    // Compares with the uncut wrapping at the current width, so any cut or elision makes them
    // differ.
    return visibleLines() == wrapped(width());
}

int BubbleText::heightForWidth(int width) const
{
    // Only maxLines limits the count here. Example: 3 lines, line height 16, spacing 4 gives
    // ceil(48 + 8) = 56.
    int count = int(wrapped(width).size());
    if (m_maxLines > 0)
        count = std::min(count, m_maxLines);
    return int(std::ceil(count * lineHeight() + (count - 1) * m_lineSpacing));
}

QSize BubbleText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    double natural = 0;
    // The natural width splits only at newlines, with no wrapping, and takes the widest line.
    for (const QString& line : m_text.split(u'\n'))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    const int w = int(std::ceil(natural));
    // max(1, w) lets empty text ask the height for a width of 1, which gives one line.
    return {w, heightForWidth(std::max(1, w))};
}

QSize BubbleText::minimumSizeHint() const
{
    // Narrower than its text it wraps or shortens; one line always shows.
    const int w = int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(kEllipsis))) + 2;
    // The ellipsis width plus 2 leaves room for a shortened line. It is capped at the size hint,
    // so short text is not widened.
    return {std::min(w, sizeHint().width()), int(std::ceil(lineHeight()))};
}

void BubbleText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const double step = lineHeight() + m_lineSpacing;
    const QStringList shown = visibleLines();
    double y = 0;
    // Vertical alignment is dropped: rows start at the top, and each line is centred in its own
    // row.
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : shown) {
        painter.drawText(QRectF(0, y, width(), lineHeight()), int(horizontal | Qt::AlignVCenter), line);
        y += step;
    }
}
