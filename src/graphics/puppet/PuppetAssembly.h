#pragma once

#include "core/models/PetSpecies.h"
#include "graphics/puppet/PuppetBundle.h"
#include "graphics/puppet/PuppetPose.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <optional>

// The vector props the rig carries, in the order they are drawn when several show.
enum class PuppetProp
{
    glasses,
    laptop,
    paintBrush,
    popcorn,
    waterCup
};

inline constexpr int kPuppetPropCount = 5;

// How far each prop has appeared: 0 hidden, 1 fully shown, in between while it fades and scales in or out.
using PuppetPropPresence = std::array<double, kPuppetPropCount>;
// Which props the frame calls for.
using PuppetPropSet = std::array<bool, kPuppetPropCount>;

// The props' layout boxes, in points.
QSizeF puppetPropLayoutSize(PuppetProp prop);

// Per-species placement of the arms and the tail; the shadow dragon draws no ears or horns.
struct PuppetRigConfig
{
    QPointF armLeftOffset;
    QPointF armRightOffset;
    QPointF tailOffset;
    QPointF tailAnchor; // unit point of the tail's rectangle
    bool drawsEarsAndHorns = true;
};

PuppetRigConfig puppetRigConfig(PetSpecies species);

// The factor from a part image's natural size (its pixels) to its drawn size in points.
inline constexpr double kPuppetScale = 0.11;
// The figure's box, in points.
inline constexpr double kPuppetBoxSize = 90;

// One drawn layer: a part image or a prop, laid out as a `size` rectangle centred on the origin and mapped by
// `transform` into the figure's coordinates (points, origin at the box's centre, y down, mirror included).
struct PlacedLayer
{
    bool isProp = false;
    PuppetPart part = PuppetPart::head;
    PuppetProp prop = PuppetProp::glasses;
    QSizeF size;
    QTransform transform;
    double opacity = 1;
};

// The layers of one frame, back to front. Fixed capacity, so building a frame allocates nothing.
struct PuppetFrame
{
    static constexpr int kCapacity = 13 + kPuppetPropCount;
    std::array<PlacedLayer, kCapacity> layers;
    int count = 0;

    const PlacedLayer* begin() const { return layers.data(); }
    const PlacedLayer* end() const { return layers.data() + count; }
};

struct PuppetAssemblyInput
{
    PetSpecies species = PetSpecies::puppetCat;
    PuppetPose pose;
    // Natural sizes of the rig's images; an empty size means the image is absent (or there is no rig).
    std::array<QSizeF, kPuppetPartCount> partSizes{};
    double scale = kPuppetScale;
    PuppetPropPresence propPresence{};
    bool isFacingLeft = false;
};

// Natural sizes of a bundle's images; all empty for a null bundle.
std::array<QSizeF, kPuppetPartCount> puppetPartSizes(const PuppetBundle* bundle);

// Places every layer of the figure. Pure.
PuppetFrame assemblePuppet(const PuppetAssemblyInput& input);

// How far the figure moved from `a` to `b`: the longest way any corner of a layer went, in points; infinite
// when the two draw different layers, sizes or opacities.
double puppetFrameDistance(const PuppetFrame& a, const PuppetFrame& b);

// Where a frame drew the head part, in the figure's coordinates; nothing when the rig has no head image.
std::optional<QRectF> puppetHeadBounds(const PuppetFrame& frame);
// The same for the head with its ears and horns: its top is the top of the pet.
std::optional<QRectF> puppetHeadGroupBounds(const PuppetFrame& frame);
