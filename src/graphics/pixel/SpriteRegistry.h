#pragma once

#include "core/models/EvolutionStage.h"
#include "core/models/PetAction.h"
#include "core/models/PetSpecies.h"
#include "graphics/pixel/PixelFrame.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Every pixel-art picture: the accessory overlays, the food icons and the animal frames. Main thread only.
class SpriteRegistry
{
public:
    SpriteRegistry();

    // The frame stored under exactly this id (case-sensitive); nothing for "none" or an unknown id.
    std::optional<PixelFrame> getAccessoryFrame(const QString& id) const;
    std::optional<PixelFrame> getFoodFrame(const QString& id) const;

    // The animation cycle for the action. Every species gets the cat's frames and the stage does not matter;
    // the frames are built afresh on every call.
    QList<PixelFrame> getFrames(PetSpecies species, EvolutionStage stage, PetAction action) const;

private:
    QList<PixelFrame> getCatFrames(EvolutionStage stage, PetAction action) const;
    QList<PixelFrame> getDogFrames(EvolutionStage stage, PetAction action) const;
    QList<PixelFrame> getSlimeFrames(EvolutionStage stage, PetAction action) const;
    QList<PixelFrame> getDragonFrames(EvolutionStage stage, PetAction action) const;

    QHash<QString, PixelFrame> m_accessories;
    QHash<QString, PixelFrame> m_foods;

    friend class SpriteRegistryTestAccess;
};
