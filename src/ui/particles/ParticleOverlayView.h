#pragma once

#include "graphics/particles/ParticleManager.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QWidget>

// The transparent layer that draws the live particles over the pet. Pointer events pass through it.
class ParticleOverlayView : public QWidget
{
    Q_OBJECT
public:
    explicit ParticleOverlayView(ParticleManager& manager, QWidget* parent = nullptr);

    // The glyph font: the colour-emoji font at 14 points, the interface font for what it lacks.
    static QFont particleFont();

    // Where a particle's glyph centre lands: each particle is scaled about the overlay's centre, so a
    // growing particle also drifts away from it.
    static QPointF drawnCentre(const ParticleItem& particle, QSizeF overlaySize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QStaticText& glyph(const QString& text);

    ParticleManager& m_manager;
    QFont m_font;
    // Laid-out glyphs by text: emitters use a handful, so this stays small.
    QHash<QString, QStaticText> m_glyphs;
};
