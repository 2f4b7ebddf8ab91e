#include "TesseloAtlasEngine.h"

TesseloAtlasEngine& TesseloAtlasEngine::shared()
{
    static auto* instance = new TesseloAtlasEngine;
    return *instance;
}

bool TesseloAtlasEngine::loadSpeciesAtlas(PetSpecies)
{
    return false;
}
