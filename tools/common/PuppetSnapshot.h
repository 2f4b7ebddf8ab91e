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

// The figure `snapshot` shows, with the renderer's part sizes.
inline PuppetFrame assembleSnapshot(const PuppetRenderer& renderer, const PuppetSnapshot& snapshot)
{
    PuppetAssemblyInput in;
    in.species = snapshot.species;
    in.pose = snapshot.pose;
    in.partSizes = renderer.partSizes();
    in.propPresence = snapshot.propPresence;
    in.isFacingLeft = snapshot.isFacingLeft;
    return assemblePuppet(in);
}

// Paints `snapshot` with the renderer's bundle and pixel ratio, the figure's box centred at `boxCentre`.
inline void paintPuppetSnapshot(QPainter& painter, PuppetRenderer& renderer, const PuppetSnapshot& snapshot,
                                QPointF boxCentre)
{
    renderer.paint(painter, assembleSnapshot(renderer, snapshot), boxCentre);
}
