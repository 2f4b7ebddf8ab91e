#pragma once

#include "graphics/particles/ParticleManager.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QWidget>

class Appearance;

// The transparent layer that draws the live particles over the pet. Pointer events pass through it. The
// music notes, glyphs without colours of their own, take the text colour of the appearance, black when light
// and white when dark, ringed in the other so they show on any desktop.
// Each glyph is laid out and rasterised once per pixel ratio into an image that every frame then only
// places, scales and fades.
class ParticleOverlayView : public QWidget
{
    Q_OBJECT
public:
    // `appearance` (none: light) must outlive the view.
    explicit ParticleOverlayView(ParticleManager& manager, QWidget* parent = nullptr,
                                 const Appearance* appearance = nullptr);

    // The glyph font: the colour-emoji font at 14 points, the interface font for what it lacks.
    static QFont particleFont();

    // Where a particle's glyph centre lands: each particle is scaled about the overlay's centre, so a
    // growing particle also drifts away from it.
    static QPointF drawnCentre(const ParticleItem& particle, QSizeF overlaySize);
    // Whether any particle is drawn inside the overlay now; one that has risen out of it is not.
    bool showsAnyParticle() const;

    // How many times finer than the target's pixels a glyph image is drawn, so a particle grown to its
    // largest is still drawn from more pixels than it covers.
    static constexpr double glyphOversampling = 2;

    // `text` laid out in the glyph font and drawn for a target of `ratio` device pixels per point: `image`
    // has the text's origin at its top-left corner and a device pixel ratio of `ratio` times the
    // oversampling; `box` is the laid-out text's size in points, which the particle's position centres.
    struct Glyph
    {
        QImage image;
        QSizeF box;
    };
    const Glyph& glyph(const QString& text, qreal ratio);

    // Draws the live particles into `painter`, in the view's coordinates: what a paint event draws, for an
    // owner that paints the view as part of its own picture.
    void paintParticles(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ParticleManager& m_manager;
    const Appearance* m_appearance;
    QFont m_font;
    // Glyphs by text for `m_glyphRatio`: emitters use a handful, so this stays small.
    QHash<QString, Glyph> m_glyphs;
    qreal m_glyphRatio = 0;
};
