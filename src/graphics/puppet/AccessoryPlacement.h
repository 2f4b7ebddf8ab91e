#pragma once

#include "core/models/PetSpecies.h"
#include "graphics/pixel/PixelFrame.h"

#include <QRectF>
#include <QString>

// Where a worn accessory goes on the head.
enum class AccessorySeat
{
    crown, // hats, bows and flowers: on top of the head, above the eyes
    eyes,  // glasses: centred on the eye line
};

AccessorySeat accessorySeat(const QString& accessoryId);

// Landmarks of a species' head image, as fractions of its height from its top.
struct PuppetHeadLandmarks
{
    double crown;   // top of the skull (below anything drawn on it)
    double eyeTop;  // top of the eyes
    double eyeLine; // centre of the eyes
};

PuppetHeadLandmarks puppetHeadLandmarks(PetSpecies species);

// Points per pixel-art cell of a worn accessory: the art fits on the head and above the eyes in the stack.
inline constexpr double kAccessoryPixelScale = 2;
// Space kept between a hat's lower edge and the eyes, in points.
inline constexpr double kAccessoryEyeGap = 1;

// The cells of `frame` that hold a colour (the empty rectangle when none does), mirrored as drawn.
QRect pixelFrameContentCells(const PixelFrame& frame, bool isFlippedHorizontally);

struct AccessoryPlacementInput
{
    PetSpecies species = PetSpecies::puppetCat;
    AccessorySeat seat = AccessorySeat::crown;
    PixelFrame frame;
    bool isFlippedHorizontally = false;
    QRectF head;   // where the head part is drawn (see puppetHeadBounds)
    QRectF canvas; // the area drawn at all, in the same coordinates as `head`
};

// The rectangle to draw the whole accessory frame in (at kAccessoryPixelScale), in `head`'s coordinates:
// its art centred over the head; a crown piece rests on the skull, lowered only as far as it must to stay on
// the canvas and never over the eyes; glasses sit on the eye line. Pure.
QRectF accessoryFrameRect(const AccessoryPlacementInput& input);
