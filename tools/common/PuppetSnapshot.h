#pragma once

#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetRenderer.h"

#include <QPainter>

// One still of the rig, placed and painted by the same assembly and renderer as the puppet view.
struct PuppetSnapshot
{
    PetSpecies species = PetSpecies::puppetCat;
    PuppetPose pose;
    PuppetPropPresence propPresence{};
    bool isFacingLeft = false;
};

// Paints `snapshot` with the renderer's bundle and pixel ratio, the figure's box centred at `boxCentre`.
inline void paintPuppetSnapshot(QPainter& painter, PuppetRenderer& renderer, const PuppetSnapshot& snapshot,
                                QPointF boxCentre)
{
    PuppetAssemblyInput in;
    in.species = snapshot.species;
    in.pose = snapshot.pose;
    in.partSizes = renderer.partSizes();
    in.propPresence = snapshot.propPresence;
    in.isFacingLeft = snapshot.isFacingLeft;
    renderer.paint(painter, assemblePuppet(in), boxCentre);
}
