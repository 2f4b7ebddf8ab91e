/*
 * Declares the pet's animation states, their string conversions and two groupings. Falling and
 * being dragged count as interactive-lock states, and sitting and sleeping count as resting ones.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

// The pet's twelve animation states, in declaration order.
enum class PetAction
{
    // The position of each enumerator indexes the raw-value table in PetAction.cpp, so a new state
    // needs its string at the same position there.
    idle,
    walk,
    run,
    climb,
    sit,
    sleep,
    fall,
    dragged,
    eat,
    cheer,
    work,
    pouting
};

inline constexpr std::array<PetAction, 12> kAllPetActions{
    PetAction::idle, PetAction::walk,    PetAction::run, PetAction::climb, PetAction::sit,  PetAction::sleep,
    PetAction::fall, PetAction::dragged, PetAction::eat, PetAction::cheer, PetAction::work, PetAction::pouting};

QString rawValue(PetAction action);
std::optional<PetAction> petActionFromRawValue(const QString& raw);
inline bool isInteractiveLocked(PetAction a) { return a == PetAction::fall || a == PetAction::dragged; }
inline bool isResting(PetAction a) { return a == PetAction::sit || a == PetAction::sleep; }
