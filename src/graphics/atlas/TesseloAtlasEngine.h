#pragma once

#include "core/models/PetSpecies.h"

#include <QObject>

// Sprite-sheet atlas engine. Stand-in: no built-in species has an atlas, so loading finds nothing.
class TesseloAtlasEngine : public QObject
{
    Q_OBJECT
public:
    static TesseloAtlasEngine& shared();

    // Loads the species' atlas; false when it has none.
    bool loadSpeciesAtlas(PetSpecies species);
};
