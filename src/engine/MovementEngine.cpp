#include "MovementEngine.h"

#include "core/models/PetState.h"
#include "core/util/Observable.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/ParticleEmitting.h"
#include "platform/InputActivity.h"
#include "platform/ScreenGeometry.h"
#include "services/MusicMonitor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPetBox = 120;         // the pet view's square, in points
constexpr int kTickMs = 33;             // nominal physics tick
constexpr double kTickSeconds = kTickMs / 1000.0;
constexpr int kRestTicks = 2;           // nominal ticks per step while standing or sitting still
constexpr int kSleepTicks = 3;          // and while asleep
constexpr int kLongestRestTicks = 6;    // the most a resting step may stand for
constexpr double kGazeFollowFor = 1;    // seconds after the pointer moves that a resting step stays short
constexpr int kFrameMs = 90;            // sprite frame
constexpr double kAirborneHeight = 2;   // above the floor by more than this: falling
constexpr double kSleepAfterIdle = 600; // seconds without input before the pet dozes off
constexpr double kWakeWithinIdle = 3;   // input this recent wakes it
constexpr double kGravity = 0.8;        // points per tick, per tick
constexpr double kAirDrag = 0.98;
constexpr double kTumblePerSpeed = 2.8; // degrees per tick for each point per tick sideways
constexpr double kWalkSpeed = 1.35;
constexpr double kRunSpeed = 2.4;
constexpr int kSquashStepMs = 120;
constexpr double kNearEdge = 40;
constexpr double kGazeMin = 30;
constexpr double kGazeMax = 800;

const QPointF kSparklePoint(60, 30);
const QPointF kSleepMarkPoint(60, 30);
const QPointF kMusicNotePoint(60, 25);

enum class Facing
{
    unchanged,
    random,
    awayFromEdge
};

struct Choice
{
    int lastRoll; // rows cover 0...100 in order; a row holds rolls up to and including this
    PetAction action;
    Facing facing;
    double minSeconds;
    double maxSeconds;
};

constexpr Choice kChoices[] = {
    {34, PetAction::idle, Facing::unchanged, 2.5, 5.0},    {64, PetAction::walk, Facing::random, 3.0, 8.0},
    {74, PetAction::sit, Facing::unchanged, 4.0, 7.0},     {84, PetAction::run, Facing::random, 2.0, 4.0},
    {94, PetAction::walk, Facing::awayFromEdge, 3.0, 6.0}, {100, PetAction::cheer, Facing::unchanged, 2.5, 2.5},
};

} // namespace

MovementEngine::MovementEngine(ScreenGeometry& screen, InputActivity& input, ParticleEmitting& particles,
                               RandomSource& random, Timers& timers, const MusicMonitor& music, const PetState& pet,
                               QObject* parent)
    : QObject(parent), m_screen(screen), m_input(input), m_particles(particles), m_random(random), m_timers(timers),
      m_music(music), m_pet(pet)
{}

MovementEngine::~MovementEngine() = default;

void MovementEngine::start()
{
    if (m_physicsTimer)
        return;
    m_physicsTimer = m_timers.createTimer();
    m_physicsTimer->onTimeout = [this] {
        const int nominalTicks = m_physicsTimer->interval() / kTickMs;
        // The live particles move on by the time the step stands for, before it may emit new ones, so each
        // frame shows them where they are at its time.
        m_particles.advance(m_physicsTimer->interval() / 1000.0);
        // The sprite frame counter runs on the physics timer.
        m_frameElapsedMs += nominalTicks * kTickMs;
        if (m_frameElapsedMs >= kFrameMs) {
            setCurrentFrameIndex(m_currentFrameIndex + m_frameElapsedMs / kFrameMs);
            m_frameElapsedMs %= kFrameMs;
        }
        stepPhysics(nominalTicks);
    };
    m_physicsTimer->start(tickIntervalMs());
}

void MovementEngine::stop()
{
    m_physicsTimer.reset();
}

int MovementEngine::tickIntervalMs() const
{
    // A speed left over on the floor is never applied; a pet lifted off the floor falls from its next step.
    const bool resting = !m_isBeingDragged && !m_isWorkMode && m_landingSquashX == 1 && m_landingSquashY == 1 &&
                         (m_currentAction == PetAction::idle || m_currentAction == PetAction::sit ||
                          m_currentAction == PetAction::sleep);
    if (!resting)
        return kTickMs;
    const int least = m_currentAction == PetAction::sleep ? kSleepTicks : kRestTicks;
    if (!restingTicks)
        return least * kTickMs;
    // Its eyes follow a moving pointer at the resting rate.
    const std::optional<double> pointerIdle = m_input.secondsSincePointerMove();
    const int most = pointerIdle && *pointerIdle < kGazeFollowFor ? least : kLongestRestTicks;
    const int ticks = restingTicks(least, most, kTickSeconds);
    return (ticks <= 1 ? 1 : std::clamp(ticks, least, most)) * kTickMs;
}

void MovementEngine::retime()
{
    if (!m_physicsTimer)
        return;
    const int interval = tickIntervalMs();
    if (interval != m_physicsTimer->interval() || !m_physicsTimer->isActive())
        m_physicsTimer->start(interval);
}

void MovementEngine::setIsBeingDragged(bool value)
{
    m_isBeingDragged = value;
    retime();
}

template <typename T, typename Arg>
void MovementEngine::assign(T& field, T value, void (MovementEngine::*signal)(Arg))
{
    publish(this, field, std::move(value), signal);
}

void MovementEngine::setCurrentAction(PetAction value)
{
    publish(this, m_currentAction, value);
}
void MovementEngine::setIsFlippedHorizontally(bool value)
{
    assign(m_isFlippedHorizontally, value, &MovementEngine::isFlippedHorizontallyChanged);
}
void MovementEngine::setCurrentFrameIndex(qint64 value)
{
    publish(this, m_currentFrameIndex, value);
}
void MovementEngine::setLookDirectionIndex(int value)
{
    publish(this, m_lookDirectionIndex, value);
}
void MovementEngine::setIsLookingAtCursor(bool value)
{
    publish(this, m_isLookingAtCursor, value);
}
void MovementEngine::setTumbleAngle(double value)
{
    publish(this, m_tumbleAngle, value);
}
void MovementEngine::setLandingSquashX(double value)
{
    publish(this, m_landingSquashX, value);
}
void MovementEngine::setLandingSquashY(double value)
{
    publish(this, m_landingSquashY, value);
}
void MovementEngine::setIsBeingPet(bool value)
{
    publish(this, m_isBeingPet, value);
    retime();
}
void MovementEngine::setIsIdleSleeping(bool value)
{
    publish(this, m_isIdleSleeping, value);
}
void MovementEngine::setIsToastingHydration(bool value)
{
    publish(this, m_isToastingHydration, value);
    retime();
}

void MovementEngine::triggerAction(PetAction action, double duration)
{
    if (m_isBeingDragged)
        return;
    if (action != m_currentAction)
        setCurrentFrameIndex(0);
    setCurrentAction(action);
    m_aiDecisionCountdown = duration;
    retime();
}

void MovementEngine::setWorkMode(bool enabled)
{
    m_isWorkMode = enabled;
    if (enabled) {
        setCurrentAction(PetAction::work);
        m_velocity = QPointF(0, 0);
    } else if (m_currentAction == PetAction::work) {
        setCurrentAction(PetAction::idle);
    }
    retime();
}

void MovementEngine::setHoldsWandering(bool held)
{
    m_holdsWandering = held;
    if (held && (m_currentAction == PetAction::walk || m_currentAction == PetAction::run)) {
        setCurrentAction(PetAction::idle);
        setCurrentFrameIndex(0);
        m_aiDecisionCountdown = kChoices[0].minSeconds;
    }
    retime();
}

void MovementEngine::stepPhysics(int nominalTicks)
{
    nominalTicks = std::max(1, nominalTicks);
    // The pet stands on the screen that holds its centre.
    const std::optional<QRectF> frame =
        m_screen.visibleFrameAt(m_windowOrigin + QPointF(kPetBox / 2, kPetBox / 2));
    if (!frame)
        return;
    const double minX = frame->x();
    const double maxX = frame->x() + frame->width() - kPetBox;
    const double floorY = frame->y();
    const double maxY = frame->y() + frame->height() - kPetBox;

    // The window controller moves the panel itself during a drag; a focus period holds the pet still.
    if (m_isBeingDragged || m_isWorkMode) {
        setCurrentAction(m_isBeingDragged ? PetAction::dragged : PetAction::work);
        setTumbleAngle(0);
        Q_EMIT ticked();
        retime();
        return;
    }

    updateCursorGaze();

    const std::optional<double> pointerIdle = m_input.secondsSincePointerMove();
    const std::optional<double> keyIdle = m_input.secondsSinceKeyDown();
    if (pointerIdle && keyIdle) {
        const double idle = std::min(*pointerIdle, *keyIdle);
        if (idle > kSleepAfterIdle && (m_currentAction == PetAction::idle || m_currentAction == PetAction::sit)) {
            setCurrentAction(PetAction::sleep);
            setIsIdleSleeping(true);
        } else if (idle < kWakeWithinIdle && m_isIdleSleeping) {
            setIsIdleSleeping(false);
            setCurrentAction(PetAction::cheer);
            m_aiDecisionCountdown = 2.0;
            m_particles.emitSparkles(kSparklePoint, 5);
        }
    }

    if (m_windowOrigin.y() - floorY > kAirborneHeight) {
        setCurrentAction(PetAction::fall);
        m_velocity.ry() -= kGravity;
        m_velocity.rx() *= kAirDrag;
        setTumbleAngle(m_tumbleAngle + m_velocity.x() * kTumblePerSpeed);
        m_windowOrigin.rx() += m_velocity.x();
        m_windowOrigin.ry() += m_velocity.y();
        if (m_windowOrigin.y() <= floorY)
            land(floorY);
    } else {
        m_aiDecisionCountdown -= nominalTicks * kTickSeconds;
        if (m_aiDecisionCountdown <= 0)
            decideNextAction(minX, maxX, floorY);

        switch (m_currentAction) {
        case PetAction::walk:
        case PetAction::run: {
            const bool running = m_currentAction == PetAction::run;
            const double speed = running ? kRunSpeed : kWalkSpeed;
            const bool facingRight = m_isFlippedHorizontally;
            m_windowOrigin.rx() += facingRight ? speed : -speed;
            const bool atLimit = facingRight ? m_windowOrigin.x() >= maxX : m_windowOrigin.x() <= minX;
            if (atLimit) {
                setIsFlippedHorizontally(!facingRight);
                if (running) {
                    setCurrentAction(PetAction::idle);
                    setCurrentFrameIndex(0);
                    m_aiDecisionCountdown = 2.0;
                } else {
                    m_aiDecisionCountdown = 1.0;
                }
            }
            break;
        }
        case PetAction::climb:
            setCurrentAction(PetAction::idle);
            break;
        case PetAction::sleep:
            for (int i = 0; i < nominalTicks; ++i)
                if (m_random.uniformInt(0, 50) == 0)
                    m_particles.emitZzz(kSleepMarkPoint);
            break;
        case PetAction::idle:
        case PetAction::sit:
            // The reaction switch is asked only while music plays.
            if (m_music.isMusicPlaying() && m_pet.isMusicReactionEnabled() && !m_isIdleSleeping)
                for (int i = 0; i < nominalTicks; ++i)
                    if (m_random.uniformInt(0, 45) == 0)
                        m_particles.emitMusicNotes(kMusicNotePoint, 1);
            break;
        default:
            break; // the other actions last until the countdown runs out
        }
    }

    clampToScreen(minX, maxX, floorY, maxY);
    if (onWindowPositionUpdate)
        onWindowPositionUpdate(m_windowOrigin);
    Q_EMIT ticked();
    retime();
}

void MovementEngine::land(double floorY)
{
    m_windowOrigin.setY(floorY);
    m_velocity = QPointF(0, 0);
    setTumbleAngle(0);
    setCurrentAction(PetAction::idle);
    setCurrentFrameIndex(0);
    m_aiDecisionCountdown = 2.0;
    setLandingSquashX(1.25);
    setLandingSquashY(0.78);
    // Each landing runs its own two steps back to rest; a second landing does not cancel the first's.
    m_timers.singleShot(kSquashStepMs, this, [this] { squashTowardRest(); });
}

void MovementEngine::squashTowardRest()
{
    setLandingSquashX(0.94);
    setLandingSquashY(1.06);
    m_timers.singleShot(kSquashStepMs, this, [this] {
        setLandingSquashX(1);
        setLandingSquashY(1);
    });
}

void MovementEngine::clampToScreen(double minX, double maxX, double minY, double maxY)
{
    // max of min: where a pair is inverted (a screen smaller than the pet box) the lower limit wins.
    m_windowOrigin.setX(std::max(minX, std::min(maxX, m_windowOrigin.x())));
    m_windowOrigin.setY(std::max(minY, std::min(maxY, m_windowOrigin.y())));
}

void MovementEngine::decideNextAction(double minX, double maxX, double /*floorY*/)
{
    RandomSource& random = m_random;
    const int roll = random.uniformInt(0, 100);
    const Choice* drawn =
        std::find_if(std::begin(kChoices), std::end(kChoices), [roll](const Choice& c) { return roll <= c.lastRoll; });
    // Held, the pet stays where it is: a walk or run drawn becomes standing still.
    if (m_holdsWandering && (drawn->action == PetAction::walk || drawn->action == PetAction::run))
        drawn = &kChoices[0];
    const Choice& choice = *drawn;
    const double x = m_windowOrigin.x();
    const bool nearLeft = std::abs(x - minX) < kNearEdge;
    const bool nearRight = std::abs(x - maxX) < kNearEdge;

    if (choice.action != m_currentAction)
        setCurrentFrameIndex(0);
    setCurrentAction(choice.action);

    switch (choice.facing) {
    case Facing::random:
        setIsFlippedHorizontally(random.coin());
        break;
    case Facing::awayFromEdge:
        if (nearLeft)
            setIsFlippedHorizontally(true);
        else if (nearRight)
            setIsFlippedHorizontally(false);
        else
            setIsFlippedHorizontally(random.coin());
        break;
    case Facing::unchanged:
        break;
    }

    if (choice.action == PetAction::cheer)
        m_particles.emitSparkles(kSparklePoint, 5);
    // A fixed duration (the cheer's) takes no draw.
    m_aiDecisionCountdown = choice.minSeconds == choice.maxSeconds
                                ? choice.minSeconds
                                : random.uniform(choice.minSeconds, choice.maxSeconds);
}

void MovementEngine::updateCursorGaze()
{
    // Only a pet standing or sitting still looks; the pointer is not queried otherwise.
    if (m_currentAction != PetAction::idle && m_currentAction != PetAction::sit) {
        setIsLookingAtCursor(false);
        return;
    }
    const QPointF pointer = m_screen.pointerLocation();
    const double dx = pointer.x() - (m_windowOrigin.x() + kPetBox / 2);
    const double dy = pointer.y() - (m_windowOrigin.y() + kPetBox / 2);
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (!(distance > kGazeMin && distance < kGazeMax)) {
        setIsLookingAtCursor(false);
        return;
    }
    setIsLookingAtCursor(true);
    // atan2(dx, dy): 0 straight up, growing clockwise.
    double angle = std::atan2(dx, dy);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    const int sector = int(std::lround(angle / (2 * std::numbers::pi / 16)) % 16);
    setLookDirectionIndex(sector);
    if (sector >= 1 && sector <= 7)
        setIsFlippedHorizontally(true);
    else if (sector >= 9)
        setIsFlippedHorizontally(false);
}
