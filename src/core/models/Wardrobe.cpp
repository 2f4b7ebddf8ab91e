/*
 * Classifies an accessory for the wardrobe from the pet's equipped and unlocked ids, and checks
 * its price against the pet's coins.
 */
#include "Wardrobe.h"

#include "core/models/PetState.h"

WardrobeCardState wardrobeCardState(const PetState& pet, const AccessoryItem& item)
{
    if (pet.equippedAccessoryId() == item.id)
        return WardrobeCardState::equipped;
    if (pet.unlockedAccessoryIds().contains(item.id))
        return WardrobeCardState::owned;
    return WardrobeCardState::forSale;
}

bool canAfford(const PetState& pet, const AccessoryItem& item)
{
    return pet.coins() >= item.cost;
}
