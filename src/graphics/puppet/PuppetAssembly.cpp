/*
 * Builds one frame of the puppet as an ordered, fixed-capacity list of placed layers.
 * assemblePuppet reads the species rig and the pose and calls Builder back to front: wings, tail,
 * far limbs, torso, near limbs, head group, glasses and then held props. Each call pushes a layer
 * with its own transform; head-group layers also get the head turn and the bob. finish appends the
 * left-facing mirror to every layer. The bounds and distance functions read a finished frame back.
 */
#include "PuppetAssembly.h"

#include <algorithm>
#include <cmath>
#include <limits>

QSizeF puppetPropLayoutSize(PuppetProp prop)
{
    switch (prop) {
    case PuppetProp::glasses:
        return {34, 13};
    case PuppetProp::laptop:
        return {30, 17};
    case PuppetProp::paintBrush:
        return {4.5, 27};
    case PuppetProp::popcorn:
        return {19.5, 20};
    case PuppetProp::waterCup:
        return {15, 18};
    }
    // A value outside the enum gets an empty size.
    return {};
}

PuppetRigConfig puppetRigConfig(PetSpecies species)
{
    switch (species) {
    case PetSpecies::puppetShadow:
        return {{-11, 8}, {11, 8}, {-15, 2}, {0.9, 0.65}, false};
    case PetSpecies::puppetCapybara:
        return {{-18, 7}, {16, 7}, {-26, 10}, {1, 1}, true};
    case PetSpecies::puppetCat:
    case PetSpecies::puppetDragon:
        break;
    }
    return {{-18, 7}, {16, 7}, {-24, 4}, {1, 1}, true};
}

std::array<QSizeF, kPuppetPartCount> puppetPartSizes(const PuppetBundle* bundle)
{
    // Value-initialised so absent images stay empty, which Builder treats as not drawn.
    std::array<QSizeF, kPuppetPartCount> sizes{};
    if (!bundle)
        return sizes;
    for (int i = 0; i < kPuppetPartCount; ++i) {
        const QSize size = bundle->partSize(PuppetPart(i));
        if (!size.isEmpty())
            sizes[std::size_t(i)] = QSizeF(size);
    }
    return sizes;
}

namespace {

// Rotation by `degrees` (clockwise on screen) about `pivot`.
QTransform rotationAbout(double degrees, QPointF pivot)
{
    // A zero angle returns the identity at once.
    if (degrees == 0)
        return {};
    // QTransform products apply left to right: move the pivot to the origin, rotate, move back.
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * QTransform().rotate(degrees) *
           QTransform::fromTranslate(pivot.x(), pivot.y());
}

QPointF anchorPoint(QSizeF size, QPointF unit)
{
    // Unit (0, 0) is the top-left and (1, 1) the bottom-right of a rectangle centred on the
    // origin; kTop on a 20 by 10 part is (0, -5).
    return {-size.width() / 2 + unit.x() * size.width(), -size.height() / 2 + unit.y() * size.height()};
}

constexpr QPointF kTop{0.5, 0};
constexpr QPointF kBottomLeading{0, 1};
constexpr QPointF kBottomTrailing{1, 1};

class Builder
{
public:
    explicit Builder(const PuppetAssemblyInput& in)
        : m_in(in), m_mirror(QTransform::fromScale(in.isFacingLeft ? -1 : 1, 1))
    {}

    QSizeF drawnSize(PuppetPart part) const
    {
        const QSizeF natural = m_in.partSizes[std::size_t(part)];
        return natural.isEmpty() ? QSizeF() : natural * m_in.scale;
    }

    // An image layer turned by `degrees` about `anchor` of its rectangle, then shifted by `offset`.
    void part(PuppetPart part, double degrees, QPointF anchor, QPointF offset)
    {
        const QSizeF size = drawnSize(part);
        if (size.isEmpty())
            return;
        // The part turns about its anchor first and is then moved by offset into the figure.
        push(false, part, PuppetProp::glasses, size,
             rotationAbout(degrees, anchorPoint(size, anchor)) * QTransform::fromTranslate(offset.x(), offset.y()), 1);
    }

    // A head-group member, placed as a part and then turned with the head and lifted by the bob.
    void headMember(PuppetPart part, double degrees, QPointF anchor, QPointF offset)
    {
        // An absent part pushes nothing, and comparing counts keeps the head turn off the previous
        // layer.
        const int before = m_frame.count;
        this->part(part, degrees, anchor, offset);
        if (m_frame.count > before)
            m_frame.layers[std::size_t(before)].transform *= headTurn(drawnSize(part).height());
    }

    void torso(double breath, double bob)
    {
        const QSizeF size = drawnSize(PuppetPart::torso);
        if (size.isEmpty())
            return;
        const double h = size.height();
        // The bottom edge is moved to y 0, so breath stretches the torso upward from a fixed base.
        // With h 40, breath 1.02 and bob 1, it spans -17.8 to 23.
        push(false, PuppetPart::torso, PuppetProp::glasses, size,
             QTransform::fromTranslate(0, -h / 2) * QTransform::fromScale(1, breath) *
                 QTransform::fromTranslate(0, h / 2 + 4 - bob),
             1);
    }

    // A prop at `offset`, scaled about its centre and faded by its presence.
    void prop(PuppetProp prop, QPointF offset, bool inHeadGroup = false)
    {
        const double presence = m_in.propPresence[std::size_t(prop)];
        // Presence doubles as scale and opacity: 0.5 draws at half size and half opacity.
        if (presence <= 0)
            return;
        const QSizeF size = puppetPropLayoutSize(prop);
        QTransform t = QTransform::fromScale(presence, presence) * QTransform::fromTranslate(offset.x(), offset.y());
        // Used for the glasses, so they turn and bob with the head.
        if (inHeadGroup)
            t *= headTurn(size.height());
        push(true, PuppetPart::head, prop, size, t, presence);
    }

    PuppetFrame finish()
    {
        for (int i = 0; i < m_frame.count; ++i)
            m_frame.layers[std::size_t(i)].transform *= m_mirror;
        return m_frame;
    }

private:
    QTransform headTurn(double height) const
    {
        return rotationAbout(m_in.pose.headAngle, {0, height / 2}) * QTransform::fromTranslate(0, -m_in.pose.bob);
    }

    void push(bool isProp, PuppetPart part, PuppetProp prop, QSizeF size, const QTransform& transform, double opacity)
    {
        // assemblePuppet makes 13 part calls and 5 prop calls, which matches kCapacity of 18.
        PlacedLayer& layer = m_frame.layers[std::size_t(m_frame.count++)];
        layer.isProp = isProp;
        layer.part = part;
        layer.prop = prop;
        layer.size = size;
        layer.transform = transform;
        layer.opacity = opacity;
    }

    const PuppetAssemblyInput& m_in;
    QTransform m_mirror;
    PuppetFrame m_frame;
};

} // namespace

PuppetFrame assemblePuppet(const PuppetAssemblyInput& in)
{
    const PuppetPose& pose = in.pose;
    const PuppetRigConfig rig = puppetRigConfig(in.species);
    Builder b(in);

    // The wings go first, so every other layer covers them.
    b.part(PuppetPart::wingRight, -pose.wingAngle, kBottomLeading, {14, -8});
    b.part(PuppetPart::wingLeft, pose.wingAngle, kBottomTrailing, {-14, -8});
    b.part(PuppetPart::tail, pose.tailAngle, rig.tailAnchor, rig.tailOffset);
    b.part(PuppetPart::legRight, pose.legRightAngle, kTop, {7, 22});
    b.part(PuppetPart::armRight, pose.armRightAngle, kTop, rig.armRightOffset);
    b.torso(pose.breath, pose.bob);
    b.part(PuppetPart::legLeft, pose.legLeftAngle, kTop, {-12, 22});
    b.part(PuppetPart::armLeft, pose.armLeftAngle, kTop, rig.armLeftOffset);

    // Ears and horns come before the head, so the head covers their bases.
    if (rig.drawsEarsAndHorns) {
        b.headMember(PuppetPart::earLeft, -pose.earAngle, kBottomTrailing, {-12, -27});
        b.headMember(PuppetPart::earRight, pose.earAngle, kBottomLeading, {12, -27});
        b.headMember(PuppetPart::hornLeft, -0.5 * pose.earAngle, kBottomTrailing, {-12, -28});
        b.headMember(PuppetPart::hornRight, 0.5 * pose.earAngle, kBottomLeading, {12, -28});
    }
    b.headMember(PuppetPart::head, 0, {0.5, 0.5}, {0, -16});
    b.prop(PuppetProp::glasses, {0, -15}, true);

    b.prop(PuppetProp::laptop, {2, 16});
    // The brush follows the left arm's offset. The laptop does not subtract the bob, so it stays
    // put while the other held props rise with the body.
    b.prop(PuppetProp::paintBrush, {rig.armLeftOffset.x() - 3, rig.armLeftOffset.y() + 12 - pose.bob});
    b.prop(PuppetProp::popcorn, {2, 18 - pose.bob});
    b.prop(PuppetProp::waterCup, {0, 12 - pose.bob});

    return b.finish();
}

namespace {

std::optional<QRectF> boundsOf(const PuppetFrame& frame, bool withEarsAndHorns)
{
    std::optional<QRectF> bounds;
    for (const PlacedLayer& layer : frame) {
        if (layer.isProp)
            continue;
        const bool wanted = layer.part == PuppetPart::head ||
                            (withEarsAndHorns && (layer.part == PuppetPart::earLeft || layer.part == PuppetPart::earRight ||
                                                  layer.part == PuppetPart::hornLeft ||
                                                  layer.part == PuppetPart::hornRight));
        if (!wanted)
            continue;
        const QSizeF& size = layer.size;
        // mapRect gives the axis-aligned bounds of the turned rectangle.
        const QRectF drawn =
            layer.transform.mapRect(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()));
        // Props are skipped; with no matching layer the result stays empty.
        bounds = bounds ? bounds->united(drawn) : drawn;
    }
    return bounds;
}

} // namespace

std::optional<QRectF> puppetHeadBounds(const PuppetFrame& frame)
{
    return boundsOf(frame, false);
}

std::optional<QRectF> puppetHeadGroupBounds(const PuppetFrame& frame)
{
    // Ears or horns alone give no bounds; the head must be present.
    if (!puppetHeadBounds(frame))
        return std::nullopt;
    return boundsOf(frame, true);
}

double puppetFrameDistance(const PuppetFrame& a, const PuppetFrame& b)
{
    constexpr double kApart = std::numeric_limits<double>::infinity();
    if (a.count != b.count)
        return kApart;
    double farthest = 0;
    for (int i = 0; i < a.count; ++i) {
        const PlacedLayer& from = a.layers[std::size_t(i)];
        const PlacedLayer& to = b.layers[std::size_t(i)];
        if (from.isProp != to.isProp || (from.isProp ? from.prop != to.prop : from.part != to.part) ||
            from.size != to.size || from.opacity != to.opacity)
            return kApart;
        const double w = from.size.width() / 2;
        const double h = from.size.height() / 2;
        // Compares each corner's position under both transforms and keeps the largest move: a
        // layer shifted by (3, 4) gives 5.
        for (const QPointF corner : {QPointF(-w, -h), QPointF(w, -h), QPointF(w, h), QPointF(-w, h)}) {
            const QPointF moved = to.transform.map(corner) - from.transform.map(corner);
            farthest = std::max(farthest, std::hypot(moved.x(), moved.y()));
        }
    }
    return farthest;
}
