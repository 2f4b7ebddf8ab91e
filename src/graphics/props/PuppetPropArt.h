#pragma once

#include "graphics/puppet/PuppetAssembly.h"

#include <QImage>
#include <QRectF>

// A prop drawn once into an image; `rect` is where the image goes in the prop's own coordinates (points,
// origin at the centre of its layout box, y down). The image reaches past the layout box so that shadows,
// the tilted brush and the raised laptop screen fit.
struct PuppetPropImage
{
    QImage image;
    QRectF rect;
};

// Draws a prop at `devicePixelRatio` image pixels per point. `darkAppearance` picks the system colours
// (the glasses' rims turn light in the dark). Same inputs, same picture.
PuppetPropImage renderPuppetProp(PuppetProp prop, double devicePixelRatio, bool darkAppearance);
