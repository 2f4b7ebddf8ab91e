/*
 * Builds a loaded PuppetBundle for a species out of drawn shapes, one image per part. Each part is
 * an antialiased ellipse or capsule with a darker outline, and the head also gets two dark ovals
 * and a small pink one.
 */
#pragma once

#include "graphics/puppet/PuppetBundle.h"

#include <QPainter>
#include <QPainterPath>

#include <memory>

// A stand-in rig of plain shapes, for looking at frames and timing them before the real artwork is there.
// Sizes are natural pixels (drawn at 0.11 points per pixel).
inline std::shared_ptr<PuppetBundle> makeSyntheticRig(PetSpecies species)
{
    auto bundle = std::make_shared<PuppetBundle>(species);
    // Each image is inset 8 pixels so the 14-pixel outline, which straddles the shape's edge by 7
    // on each side, stays inside it. A capsule's corner radius is half its shorter side: the 218 ×
    // 91 tail insets to 202 × 75, giving a radius of 37.5.
    auto part = [&](PuppetPart p, QSize size, QColor fill, bool capsule = false) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(fill.darker(160), 14));
        painter.setBrush(fill);
        const QRectF r = QRectF(image.rect()).adjusted(8, 8, -8, -8);
        if (capsule) {
            const double radius = std::min(r.width(), r.height()) / 2;
            painter.drawRoundedRect(r, radius, radius);
        } else {
            painter.drawEllipse(r);
        }
        // The head's features sit at fixed pixel offsets from its centre: ovals at ±80 across and
        // 10 up, the pink one 50 down. They assume the 400 × 345 size given below.
        if (p == PuppetPart::head) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(40, 30, 30));
            painter.drawEllipse(QPointF(r.center().x() - 80, r.center().y() - 10), 26, 34);
            painter.drawEllipse(QPointF(r.center().x() + 80, r.center().y() - 10), 26, 34);
            painter.setBrush(QColor(240, 120, 140));
            painter.drawEllipse(QPointF(r.center().x(), r.center().y() + 50), 22, 14);
        }
        bundle->setImage(p, image);
    };
    const QColor body(240, 160, 70);
    const QColor limb(220, 135, 55);
    part(PuppetPart::wingLeft, {200, 236}, QColor(120, 190, 120));
    part(PuppetPart::wingRight, {200, 236}, QColor(120, 190, 120));
    part(PuppetPart::tail, {218, 91}, limb, true);
    part(PuppetPart::legLeft, {100, 145}, limb, true);
    part(PuppetPart::legRight, {100, 145}, limb, true);
    part(PuppetPart::armLeft, {90, 180}, limb, true);
    part(PuppetPart::armRight, {90, 180}, limb, true);
    part(PuppetPart::torso, {310, 330}, body);
    part(PuppetPart::earLeft, {110, 130}, limb);
    part(PuppetPart::earRight, {110, 130}, limb);
    part(PuppetPart::hornLeft, {64, 110}, QColor(230, 220, 190), true);
    part(PuppetPart::hornRight, {64, 110}, QColor(230, 220, 190), true);
    part(PuppetPart::head, {400, 345}, body);
    // Marked loaded only after every part image is set.
    bundle->setIsLoaded(true);
    return bundle;
}
