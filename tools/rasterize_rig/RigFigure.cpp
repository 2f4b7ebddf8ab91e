/*
 * Loads one species' part PNGs and draws them with QPainter as a posed puppet, layered back to
 * front. The constructor fills m_parts with whichever of the thirteen named images exist. draw
 * sends limbs, wings and tail through drawPart, draws the torso itself with a vertical breath
 * scale, and sends ears, horns and head through drawHeadMember so they share the bob and head
 * turn. Each part is laid out in points at its pixel size times kScale, centred on the origin,
 * while scaledPart resamples the bitmap once per resolution.
 */
#include "RigFigure.h"

#include <cmath>

#include <QPainter>

namespace {

// Anchors are fractions of a part's layout rectangle, with (0,0) at top-left and (1,1) at
// bottom-right.
const QPointF kTop(0.5, 0);
const QPointF kBottom(0.5, 1);
const QPointF kBottomLeading(0, 1);
const QPointF kBottomTrailing(1, 1);

QSizeF layoutSize(const QImage& image)
{
    // For example, a 200x100 pixel image lays out as 22x11 points.
    return QSizeF(image.width() * RigFigure::kScale, image.height() * RigFigure::kScale);
}

QRectF layoutRect(const QImage& image)
{
    const QSizeF size = layoutSize(image);
    // That 22x11 part spans (-11,-5.5) to (11,5.5).
    return QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
}

} // namespace

const QList<RigSpecies>& rigSpecies()
{
    // The fields are, in order: folder, left arm offset, right arm offset, tail offset, tail
    // anchor and whether ears and horns are drawn.
    static const QList<RigSpecies> all = {
        {"cat", {-18, 7}, {16, 7}, {-24, 4}, kBottomTrailing, true},
        {"capybara", {-18, 7}, {16, 7}, {-26, 10}, kBottomTrailing, true},
        {"dragon_forest", {-18, 7}, {16, 7}, {-24, 4}, kBottomTrailing, true},
        {"dragon_shadow", {-11, 8}, {11, 8}, {-15, 2}, {0.9, 0.65}, false},
    };
    return all;
}

RigFigure::RigFigure(RigSpecies species, const QString& partsDir) : m_species(std::move(species))
{
    static const char* const names[] = {"head",      "torso",      "arm_left",  "arm_right", "leg_left",
                                        "leg_right", "ear_left",   "ear_right", "horn_left", "horn_right",
                                        "wing_left", "wing_right", "tail"};
    for (const char* name : names) {
        QImage image(partsDir + '/' + m_species.folder + '/' + name + ".png");
        // An absent or unreadable file gives a null image, so that part is left out and every
        // later draw call for it does nothing.
        if (!image.isNull())
            m_parts.insert(name, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

const QImage& RigFigure::scaledPart(const QString& name, double pixelsPerPoint)
{
    // Only one resolution is cached, so a new pixelsPerPoint drops every resampled image.
    // m_scaledFor starts at 0, so the first nonzero value always clears.
    if (pixelsPerPoint != m_scaledFor) {
        m_scaled.clear();
        m_scaledFor = pixelsPerPoint;
    }
    auto it = m_scaled.find(name);
    if (it == m_scaled.end()) {
        // Callers check hasPart first, because operator[] would insert a null image for an absent
        // name.
        const QImage& source = m_parts[name];
        const QSizeF size = layoutSize(source) * pixelsPerPoint;
        // The size is rounded per axis and clamped to at least one pixel: the 22x11 point part at
        // 3 pixels per point becomes 66x33.
        it = m_scaled.insert(name, source.scaled(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())),
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return *it;
}

void RigFigure::drawPart(QPainter& painter, const QString& name, double angle, QPointF anchor, QPointF offset,
                         double pixelsPerPoint)
{
    if (!hasPart(name))
        return;
    const QRectF rect = layoutRect(m_parts[name]);
    // kTop on that 22x11 rectangle gives the pivot (0,-5.5).
    const QPointF pivot(rect.left() + anchor.x() * rect.width(), rect.top() + anchor.y() * rect.height());
    painter.save();
    // The part turns about its anchor (translate to the pivot, rotate, translate back), and the
    // turned part is then shifted by the offset.
    painter.translate(offset);
    painter.translate(pivot);
    painter.rotate(angle);
    painter.translate(-pivot);
    // drawImage fits the resampled bitmap into rect, so it needs little further scaling when the
    // painter's scale equals pixelsPerPoint.
    painter.drawImage(rect, scaledPart(name, pixelsPerPoint));
    painter.restore();
}

void RigFigure::drawHeadMember(QPainter& painter, const QString& name, double angle, QPointF anchor, QPointF offset,
                               const RigPose& pose, double pixelsPerPoint)
{
    if (!hasPart(name))
        return;
    // Every member turns with the head about the bottom centre of its own unmoved rectangle.
    const double halfHeight = layoutSize(m_parts[name]).height() / 2;
    painter.save();
    // The bob and head turn wrap drawPart, so a member's own angle adds to pose.head.
    painter.translate(0, -pose.bob);
    painter.translate(0, halfHeight);
    painter.rotate(pose.head);
    painter.translate(0, -halfHeight);
    drawPart(painter, name, angle, anchor, offset, pixelsPerPoint);
    painter.restore();
}

void RigFigure::draw(QPainter& painter, const RigPose& pose, double pixelsPerPoint)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Mirroring the x axis flips every offset and angle below, so parts drawn on the right land on
    // the left.
    if (pose.facingLeft)
        painter.scale(-1, 1);

    // Back to front: wings, tail, then the far leg and arm, the torso, the near leg and arm, ears
    // and horns, and the head on top.
    drawPart(painter, "wing_right", -pose.wing, kBottomLeading, {14, -8}, pixelsPerPoint);
    drawPart(painter, "wing_left", pose.wing, kBottomTrailing, {-14, -8}, pixelsPerPoint);
    drawPart(painter, "tail", pose.tail, m_species.tailAnchor, m_species.tailOffset, pixelsPerPoint);
    drawPart(painter, "leg_right", pose.legRight, kTop, {7, 22}, pixelsPerPoint);
    drawPart(painter, "arm_right", pose.armRight, kTop, m_species.armRightOffset, pixelsPerPoint);
    if (hasPart("torso")) {
        const QImage& torso = m_parts["torso"];
        const double halfHeight = layoutSize(torso).height() / 2;
        painter.save();
        // The torso sits 4 points below the origin, lifted by bob. Breath scales it about its
        // bottom edge, so a breath of 1.05 grows it upward by 5% of its height.
        painter.translate(0, 4 - pose.bob);
        painter.translate(0, halfHeight);
        painter.scale(1, pose.breath);
        painter.translate(0, -halfHeight);
        painter.drawImage(layoutRect(torso), scaledPart("torso", pixelsPerPoint));
        painter.restore();
    }
    drawPart(painter, "leg_left", pose.legLeft, kTop, {-12, 22}, pixelsPerPoint);
    drawPart(painter, "arm_left", pose.armLeft, kTop, m_species.armLeftOffset, pixelsPerPoint);
    // dragon_shadow skips ears and horns even if their images exist.
    if (m_species.drawsEarsAndHorns) {
        drawHeadMember(painter, "ear_left", -pose.ear, kBottomTrailing, {-12, -27}, pose, pixelsPerPoint);
        drawHeadMember(painter, "ear_right", pose.ear, kBottomLeading, {12, -27}, pose, pixelsPerPoint);
        // Horns turn half as far as ears.
        drawHeadMember(painter, "horn_left", -0.5 * pose.ear, kBottomTrailing, {-12, -28}, pose, pixelsPerPoint);
        drawHeadMember(painter, "horn_right", 0.5 * pose.ear, kBottomLeading, {12, -28}, pose, pixelsPerPoint);
    }
    // The head has no angle of its own and turns only with pose.head.
    drawHeadMember(painter, "head", 0, kBottom, {0, -16}, pose, pixelsPerPoint);
    painter.restore();
}
