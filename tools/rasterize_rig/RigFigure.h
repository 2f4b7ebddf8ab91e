#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

// The static layout of a puppet, enough to check that the part images fit together: every part is drawn at
// its natural size times the view scale, turned about its pivot and shifted by its offset, in the layer
// order of the puppet view. Angles in degrees (positive turns clockwise on screen), lengths in points.
struct RigPose
{
    double bob = 0;
    double breath = 1;
    double legLeft = 0;
    double legRight = 0;
    double armLeft = 0;
    double armRight = 0;
    double tail = 0;
    double wing = 0;
    double head = 0;
    double ear = 0;
    bool facingLeft = false;
};

struct RigSpecies
{
    QString folder;
    QPointF armLeftOffset;
    QPointF armRightOffset;
    QPointF tailOffset;
    QPointF tailAnchor;
    bool drawsEarsAndHorns = true;
};

// The four species, in the order of the app's species list.
const QList<RigSpecies>& rigSpecies();

class RigFigure
{
public:
    static constexpr double kScale = 0.11; // points per natural image pixel
    static constexpr double kBox = 90;     // the figure's box, in points

    RigFigure(RigSpecies species, const QString& partsDir);

    bool hasPart(const QString& name) const { return m_parts.contains(name); }
    const RigSpecies& species() const { return m_species; }

    // Draws the figure centred on the painter's origin, whose unit is one point. `pixelsPerPoint` picks the
    // resolution the parts are resampled to once, so a downscaled part stays smooth.
    void draw(QPainter& painter, const RigPose& pose, double pixelsPerPoint);

private:
    const QImage& scaledPart(const QString& name, double pixelsPerPoint);
    void drawPart(QPainter& painter, const QString& name, double angle, QPointF anchor, QPointF offset,
                  double pixelsPerPoint);
    void drawHeadMember(QPainter& painter, const QString& name, double angle, QPointF anchor, QPointF offset,
                        const RigPose& pose, double pixelsPerPoint);

    RigSpecies m_species;
    QHash<QString, QImage> m_parts;
    QHash<QString, QImage> m_scaled;
    double m_scaledFor = 0;
};
