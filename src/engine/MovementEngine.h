#pragma once

#include "core/models/PetAction.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

class InputActivity;
class MusicMonitor;
class ParticleEmitting;
class PetState;
class RandomSource;
class ScreenGeometry;
class Timer;
class Timers;

// The pet's body and the app's main loop: where the pet panel stands (screen points, origin bottom-left,
// y up), how it moves, what the pet does, where it faces and looks. One repeating timer drives it: the
// physics step every 0.033 s while the pet moves, and more slowly while it rests on the floor (standing or
// sitting: every 0.066 s; asleep: every 0.099 s), each slow step counting as the nominal ticks it stands
// for. The sprite frame counter advances on the same timer, once for every 0.09 s of steps, and the live
// particles move on by each step's time (they have no timer of their own). The pet is measured as a
// 120-point box at `windowOrigin`. Main thread only.
//
// Published fields announce every assignment, also of an equal value (core/util/Observable.h). ticked()
// follows every physics step that ran: views that draw the pet redraw on it.
class MovementEngine : public QObject
{
    Q_OBJECT
public:
    // `music` and `pet` decide the music reaction; both must outlive the engine.
    MovementEngine(ScreenGeometry& screen, InputActivity& input, ParticleEmitting& particles, RandomSource& random,
                   Timers& timers, const MusicMonitor& music, const PetState& pet, QObject* parent = nullptr);
    ~MovementEngine() override;

    // Starts and stops the physics timer; retiming a stopped engine does nothing.
    void start();
    void stop();

    // One physics step standing for `nominalTicks` ticks of 0.033 s: screen limits, drag, work mode, gaze,
    // sleep and waking, falling or walking, clamp, report. Called by the physics timer. The decision
    // countdown and the chances of particles follow the ticks it stands for; the motion itself (walking,
    // falling) is one tick's, as it only runs at the full rate.
    void stepPhysics(int nominalTicks = 1);

    // The timer's interval now: the full rate unless the pet rests on the floor (idle, sitting or asleep,
    // not dragged, no focus period, no landing squash). Resting, a step stands for two ticks (asleep three),
    // or for as many more, up to six, as `restingTicks` allows while the pointer is still.
    int tickIntervalMs() const;
    // Asked after each step while the pet rests, with the resting rate's ticks, the most a step may stand
    // for and a tick's seconds: how many ticks the next step may wait. 1 holds the full rate, for what is
    // drawn still moving quickly.
    std::function<int(int least, int most, double tickSeconds)> restingTicks;
    // Restarts the timer at tickIntervalMs() when that changed: called when what `restingTicks` reads changes
    // between steps (particles appear over a resting pet), so a long resting step does not delay it.
    void retime();

    // Makes the pet show `action` for `duration` seconds; ignored while the pet is dragged.
    void triggerAction(PetAction action, double duration);
    // Focus periods freeze the pet in the `work` action.
    void setWorkMode(bool enabled);
    // While held the pet starts no walk or run of its own (a walk under way ends at once), so panels that
    // follow it keep their buttons under the pointer; drags, tosses, falls and petting go on.
    void setHoldsWandering(bool held);
    bool holdsWandering() const { return m_holdsWandering; }

    // --- published fields ---
    PetAction currentAction() const { return m_currentAction; }
    bool isFlippedHorizontally() const { return m_isFlippedHorizontally; } // true: faces right
    qint64 currentFrameIndex() const { return m_currentFrameIndex; }
    int lookDirectionIndex() const { return m_lookDirectionIndex; } // 0 up, clockwise, 16 sectors
    bool isLookingAtCursor() const { return m_isLookingAtCursor; }
    double tumbleAngle() const { return m_tumbleAngle; } // degrees
    double landingSquashX() const { return m_landingSquashX; }
    double landingSquashY() const { return m_landingSquashY; }
    bool isBeingPet() const { return m_isBeingPet; }
    bool isIdleSleeping() const { return m_isIdleSleeping; }
    bool isToastingHydration() const { return m_isToastingHydration; }

    void setCurrentAction(PetAction value);
    void setIsFlippedHorizontally(bool value);
    void setCurrentFrameIndex(qint64 value);
    void setLookDirectionIndex(int value);
    void setIsLookingAtCursor(bool value);
    void setTumbleAngle(double value);
    void setLandingSquashX(double value);
    void setLandingSquashY(double value);
    void setIsBeingPet(bool value);
    void setIsIdleSleeping(bool value);
    void setIsToastingHydration(bool value);

    bool isFacingLeft() const { return !m_isFlippedHorizontally; }
    bool isFacingRight() const { return m_isFlippedHorizontally; }

    // --- plain fields ---
    // Bottom-left corner of the pet panel in screen points.
    QPointF windowOrigin() const { return m_windowOrigin; }
    void setWindowOrigin(QPointF value) { m_windowOrigin = value; }
    // Toss and fall speed in points per physics tick, y up.
    QPointF velocity() const { return m_velocity; }
    void setVelocity(QPointF value) { m_velocity = value; }
    bool isBeingDragged() const { return m_isBeingDragged; }
    void setIsBeingDragged(bool value);
    bool isWorkMode() const { return m_isWorkMode; }
    // Seconds of grounded ticks left until the pet chooses its next action.
    double aiDecisionCountdown() const { return m_aiDecisionCountdown; }

    // Receives the clamped `windowOrigin` after every tick that is neither a drag nor a work-mode tick.
    std::function<void(QPointF)> onWindowPositionUpdate;

Q_SIGNALS:
    void changed();
    // After each physics step that ran.
    void ticked();

    void isFlippedHorizontallyChanged(bool value);

private:
    template <typename T, typename Arg> void assign(T& field, T value, void (MovementEngine::*signal)(Arg));
    void squashTowardRest();

    void decideNextAction(double minX, double maxX, double floorY);
    void updateCursorGaze();
    void clampToScreen(double minX, double maxX, double minY, double maxY);
    void land(double floorY);

    ScreenGeometry& m_screen;
    InputActivity& m_input;
    ParticleEmitting& m_particles;
    RandomSource& m_random;
    Timers& m_timers;
    const MusicMonitor& m_music;
    const PetState& m_pet;

    PetAction m_currentAction = PetAction::idle;
    bool m_isFlippedHorizontally = false;
    qint64 m_currentFrameIndex = 0;
    int m_lookDirectionIndex = 8;
    bool m_isLookingAtCursor = false;
    QPointF m_windowOrigin;
    QPointF m_velocity;
    bool m_isBeingDragged = false;
    bool m_isWorkMode = false;
    bool m_holdsWandering = false;
    double m_tumbleAngle = 0;
    double m_landingSquashX = 1;
    double m_landingSquashY = 1;
    bool m_isBeingPet = false;
    bool m_isIdleSleeping = false;
    bool m_isToastingHydration = false;
    std::unique_ptr<Timer> m_physicsTimer;
    int m_frameElapsedMs = 0; // towards the next sprite frame
    double m_aiDecisionCountdown = 3.0;
};
