#pragma once

#include <QImage>
#include <QWidget>

// A widget for views that animate over translucent cards: an animation step repaints only the widget's own
// pixels, over a picture of what lies beneath it, and nothing of the parents behind. The picture is copied
// from the window's pixels whenever the parents have just painted all beneath the widget (when it is shown,
// has moved, or they or it were repainted whole); between steps the widget is an ordinary transparent one,
// so its parents' repaints and renders of it see through it as before. The picture is dropped when the
// widget hides and when a view it lies in takes a new look (repaintForNewLook), so no step ever paints a
// picture of an old look or place. Under a graphics effect, and until a picture is there, steps repaint the
// parents beneath. Main thread only.
class BackdropWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BackdropWidget(QWidget* parent = nullptr);

    // Repaints `rect` (widget coordinates) for an animation step.
    void updateStep(const QRect& rect);
    // How many pictures of what lies beneath were taken so far.
    int backdropsTaken() const { return m_taken; }

    // Repaints `view` whole for a new look (colours, glass or opacity of what it paints): every backdrop
    // widget in it, or the view itself, drops its picture and paints over its parents again, even when a step
    // was asked for in the same frame.
    static void repaintForNewLook(QWidget* view);

protected:
    // Paints the content; the painter is clipped to what needs painting, and what lies beneath is painted
    // already.
    virtual void paintContent(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) final;
    void hideEvent(QHideEvent* event) override;

private:
    bool underEffect() const;
    // Forgets the picture and any step asked for: the next paint is over the parents.
    void dropBackdrop();
    // Where this widget lies in the window's pixels, when the painter paints into them.
    QRect deviceRect(QPainter& painter) const;

    QImage m_backdrop;
    // The steps asked for since the last paint.
    QRect m_steps;
    QPoint m_at;
    QSize m_size;
    double m_dpr = 0;
    int m_taken = 0;
};
