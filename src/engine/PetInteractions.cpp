/*
 * Turns a tap into a pop, and petting into a purr, rising hearts, happiness and XP gains, and a
 * petting flag on the movement engine that a single-shot timer clears again.
 */
#include "PetInteractions.h"

#include "core/models/PetState.h"
#include "core/util/Timers.h"
#include "engine/MovementEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

#include <algorithm>

PetInteractions::PetInteractions(PetState& pet, MovementEngine& movement, SoundFXManager& sound,
                                 ParticleManager& particles, Timers& timers, QObject* parent)
    : QObject(parent), m_pet(pet), m_movement(movement), m_sound(sound), m_particles(particles), m_timers(timers)
{}

void PetInteractions::tap()
{
    m_sound.playPop();
}

void PetInteractions::reactToPetting()
{
    m_movement.setIsBeingPet(true);
    m_sound.playPurr();
    m_particles.emitHearts(heartsPoint);
    // Happiness is capped at 100: at 99, adding 2 gives 101, which is stored as 100.
    m_pet.setHappiness(std::min(100.0, m_pet.happiness() + 2));
    m_pet.addXP(2);
    // Each reaction ends on its own; a later one does not extend an earlier one.
    m_timers.singleShot(pettingReactionMs, &m_movement, [movement = &m_movement] { movement->setIsBeingPet(false); });
}
