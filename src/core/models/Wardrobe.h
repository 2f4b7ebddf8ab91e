#pragma once

#include "core/models/AccessoryItem.h"

class PetState;

// Where an accessory stands for the pet; the first that applies wins.
enum class WardrobeCardState
{
    equipped,
    owned,
    forSale
};

WardrobeCardState wardrobeCardState(const PetState& pet, const AccessoryItem& item);
// Whether the pet's coins reach the item's price.
bool canAfford(const PetState& pet, const AccessoryItem& item);
