#pragma once

#include <QWidget>

#include <functional>

// A widget whose owner paints its background (children and layouts go on top). Used for the capsules,
// plates and rows of the glass views. Main thread only.
class PaintedWidget : public QWidget
{
public:
    using Painter = std::function<void(QPainter& painter, const QRectF& rect)>;

    explicit PaintedWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    PaintedWidget(Painter painter, QWidget* parent) : QWidget(parent), m_painter(std::move(painter)) {}

    void setPainter(Painter painter)
    {
        m_painter = std::move(painter);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};

// One symbol (Symbols::paint) in one colour, centred in the widget.
class SymbolView : public QWidget
{
public:
    SymbolView(const QString& name, double points, QWidget* parent = nullptr);

    QString symbol() const { return m_name; }
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_points;
    QColor m_color;
};
