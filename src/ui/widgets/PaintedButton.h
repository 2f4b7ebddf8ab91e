#pragma once

#include <QAbstractButton>

#include <functional>

// A button in the plain style: no bezel and no background of its own; its owner paints the label. The
// label text is kept as given and handed to QAbstractButton with "&" doubled, so outside text never
// becomes a shortcut. Main thread only.
class PaintedButton : public QAbstractButton
{
    Q_OBJECT
public:
    // Paints the label into `rect` (the button's own rectangle).
    using LabelPainter = std::function<void(QPainter& painter, const QRectF& rect)>;

    explicit PaintedButton(QWidget* parent = nullptr);

    void setLabelPainter(LabelPainter painter);
    // The label's text as shown; also the accessible name.
    void setLabelText(const QString& text);
    QString labelText() const { return m_labelText; }

    void setPreferredSize(QSize size);
    QSize sizeHint() const override { return m_preferredSize.isValid() ? m_preferredSize : QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the label, and a focus ring while the keyboard has the button.
    void paintLabel(QPainter& painter);

private:
    LabelPainter m_painter;
    QString m_labelText;
    QSize m_preferredSize;
};
