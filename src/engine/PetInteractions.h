#pragma once

#include <QObject>
#include <QPointF>

class MovementEngine;
class ParticleManager;
class PetState;
class SoundFXManager;
class Timers;

// What touching the pet does. A tap pops. A petting reaction purrs, raises hearts, makes the pet a little
// happier and wiser, and shows the pet being petted for two seconds. Main thread only.
class PetInteractions : public QObject
{
    Q_OBJECT
public:
    // Where petting hearts rise, in the pet view's particle layer.
    static constexpr QPointF heartsPoint{60, 25};
    static constexpr int pettingReactionMs = 2000;

    PetInteractions(PetState& pet, MovementEngine& movement, SoundFXManager& sound, ParticleManager& particles,
                    Timers& timers, QObject* parent = nullptr);

    void tap();
    void reactToPetting();

private:
    PetState& m_pet;
    MovementEngine& m_movement;
    SoundFXManager& m_sound;
    ParticleManager& m_particles;
    Timers& m_timers;
};
