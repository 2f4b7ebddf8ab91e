#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

// An opaque widget for views that animate over translucent cards: it paints a picture of what lies beneath
// it, taken from its window, and its content over that, so an animation step repaints only the widget's own
// pixels and nothing of the parents behind. The picture is taken again when the widget moves in its window
// or changes size or scale, when a parent repaints all around it (a new look), and whenever it is repainted
// for anything but a step (an update() of its own, a show). Only its parents may lie beneath it, not
// siblings. Under a graphics effect it paints like a transparent widget. Main thread only.
class BackdropWidget : public QWidget
{
public:
    explicit BackdropWidget(QWidget* parent = nullptr);

    // Repaints `rect` (widget coordinates) for an animation step, over the same picture.
    void updateStep(const QRect& rect);
    // How many pictures were taken so far.
    int backdropsTaken() const { return m_taken; }

protected:
    // Paints the content over `backdrop()`; the painter is clipped to what needs painting.
    virtual void paintContent(QPainter& painter) = 0;
    // What lies beneath, in device pixels and the window's pixel format; null while under an effect.
    const QImage& backdrop() const { return m_backdrop; }
    // Grows with each new picture, so content built on it knows when to follow.
    int backdropGeneration() const { return m_taken; }

    void paintEvent(QPaintEvent* event) final;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage::Format backingStoreFormat() const;
    bool underEffect() const;
    void takeBackdrop(QImage::Format format);

    // The parents up to the window, whose repaints may change what lies beneath.
    std::vector<QPointer<QWidget>> m_watched;
    bool m_taking = false;
    QImage m_backdrop;
    // Where the picture was taken: position in the window, window size, own size, scale.
    QPoint m_at;
    QSize m_windowSize;
    QSize m_size;
    double m_dpr = 0;
    // The steps asked for since the last paint.
    QRect m_steps;
    int m_taken = 0;
};
