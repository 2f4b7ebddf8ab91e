/*
 * Places worn pixel-art accessories over a puppet's head. accessoryFrameRect finds the frame's
 * coloured cells, mirrored as drawn, and scales them by kAccessoryPixelScale. It then positions
 * the whole frame so the art is centred horizontally on the head and set vertically from the
 * species' head landmarks.
 */
#include "AccessoryPlacement.h"

#include <algorithm>

AccessorySeat accessorySeat(const QString& accessoryId)
{
    // Only "sunglasses" sits on the eyes; every other id, unknown ones included, goes to the
    // crown.
    return accessoryId == u"sunglasses" ? AccessorySeat::eyes : AccessorySeat::crown;
}

PuppetHeadLandmarks puppetHeadLandmarks(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetCapybara:
        return {0.17, 0.38, 0.47}; // the orange on top is not skull
    case PetSpecies::puppetShadow:
        return {0.19, 0.40, 0.51}; // the horns are part of the head image
    case PetSpecies::puppetCat:
    case PetSpecies::puppetDragon:
        break;
    }
    return {0.07, 0.38, 0.51};
}

QRect pixelFrameContentCells(const PixelFrame& frame, bool isFlippedHorizontally)
{
    QRect cells;
    const QList<PixelRow>& rows = frame.pixels();
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x])
                cells |= QRect(x, y, 1, 1);
    if (isFlippedHorizontally && !cells.isEmpty())
        cells.moveLeft(int(frame.width()) - 1 - cells.right());
    return cells;
}

QRectF accessoryFrameRect(const AccessoryPlacementInput& in)
{
    constexpr double s = kAccessoryPixelScale;
    const QRect cells = pixelFrameContentCells(in.frame, in.isFlippedHorizontally);
    const QSizeF frameSize(double(in.frame.width()) * s, double(in.frame.height()) * s);
    if (cells.isEmpty())
        return {in.head.center() - QPointF(frameSize.width() / 2, frameSize.height() / 2), frameSize};
    const QRectF art(cells.x() * s, cells.y() * s, cells.width() * s, cells.height() * s);

    const PuppetHeadLandmarks marks = puppetHeadLandmarks(in.species);
    const auto atFraction = [&](double f) { return in.head.top() + f * in.head.height(); };
    const double artCentreX = in.head.center().x();
    double artTop = 0;
    if (in.seat == AccessorySeat::eyes) {
        artTop = atFraction(marks.eyeLine) - art.height() / 2;
    } else {
        // The brim halfway between the skull's top and the eyes, lowered to fit the canvas, never onto the eyes.
        const double crown = atFraction(marks.crown);
        const double lowest = atFraction(marks.eyeTop) - kAccessoryEyeGap;
        // The midpoint is lowered until the art's top is inside the canvas, then capped at lowest,
        // so the eye gap wins when both cannot hold.
        const double bottom = std::min(std::max((crown + lowest) / 2, in.canvas.top() + art.height()), lowest);
        artTop = bottom - art.height();
    }
    // Shifts the frame so the art's centre and top, not the frame's, land on the computed spot.
    return {QPointF(artCentreX - art.center().x(), artTop - art.top()), frameSize};
}
