#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

// Outside or engine text in the bubble, always plain: wrapped at word boundaries to the width it is given,
// at most `maxLines` lines (0: as many as it needs), and where the height or the line limit cuts it, the
// last line that shows ends in "…". Its size hint is the natural one: the widest line unwrapped, and the
// height of that. Main thread only.
class BubbleText : public QWidget
{
    Q_OBJECT
public:
    explicit BubbleText(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextFont(const QFont& font);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    // Extra space between lines, in points.
    void setLineSpacing(double spacing);
    void setMaxLines(int lines);

    // The lines drawn in a box of this size.
    QStringList lines(double width, double height) const;
    // The lines drawn now.
    QStringList visibleLines() const { return lines(width(), height()); }
    // Whether the text shows whole in the current size.
    bool isComplete() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Every wrapped line for `width`, without the limits.
    QStringList wrapped(double width) const;
    double lineHeight() const;
    int fittingLines(double height) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    double m_lineSpacing = 0;
    int m_maxLines = 0;
};
