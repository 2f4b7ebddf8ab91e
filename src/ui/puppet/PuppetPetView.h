#pragma once

#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetPropTransitions.h"
#include "graphics/puppet/PuppetRenderer.h"
#include "ui/puppet/PuppetFrameRules.h"

#include <QPointer>
#include <QWidget>

class ActivityMonitor;
class Appearance;
class Clock;
class DisplayTicker;
class MovementEngine;
class MusicMonitor;
class PetState;
class PomodoroManager;
class PuppetRegistry;
class StretchEngine;

// What the puppet view reads besides the pet: the rigs, the display ticker, the clock, light or dark, and
// the engines whose values pick the frame. All must outlive the view.
struct PuppetSources
{
    PuppetRegistry& registry;
    DisplayTicker& ticker;
    const Clock& clock;
    const Appearance& appearance;
    const MovementEngine& movement;
    const PomodoroManager& pomodoro;
    const MusicMonitor& music;
    const StretchEngine& stretch;
    const ActivityMonitor& activity;
};

// Draws the pet as a rigged puppet: on every frame it reads the pet state and the engines, derives the
// frame flags, poses the rig and paints the 90 x 90 point figure centred in the widget, mirrored while the
// pet faces left. Asks the registry for the rig of the pet's species, which loads it the first time. Used
// in the pet panel and in the onboarding preview.
class PuppetPetView : public QWidget
{
    Q_OBJECT
public:
    // Who decides when a frame is drawn.
    enum class FrameClock
    {
        // The view itself: while shown, it holds the shared display ticker and repaints on every tick.
        displayTicker,
        // The owner, which paints or renders it when it wants a frame; the view never holds the ticker.
        owner,
    };

    // Draws `petState` (which must outlive the view).
    PuppetPetView(PetState& petState, const PuppetSources& sources, QWidget* parent = nullptr,
                  FrameClock clock = FrameClock::displayTicker);
    ~PuppetPetView() override;

    FrameClock frameClock() const { return m_frameClock; }

    // The factor from a part image's natural size to its drawn size in points.
    static constexpr double scale = kPuppetScale;

    // Reads the engines as a tick does.
    PuppetEngineReadings engineReadings() const;
    // The frame at `t` (seconds since 2001-01-01 UTC) from the engines' current values. Advances the props'
    // appearance transitions, as painting does.
    PuppetFrame frameAt(double t);
    // Whether the frame of this moment moves slowly (see puppetPoseIsCalm).
    bool isCalm() const;
    // How many steps of `stepSeconds` after this moment the figure may go undrawn: the most steps, from
    // `least` up to `most`, over which no point of it moves further than `distance` points from where it
    // is now. Changes nothing.
    int stepsWithin(double stepSeconds, int least, int most, double distance) const;
    // Draws the frame of this moment into `painter`, in the view's coordinates: what a paint event draws,
    // for an owner that paints the view as part of its own picture.
    void paintFrame(QPainter& painter);
    // Where the last painted frame drew the head part, in the view's coordinates.
    std::optional<QRectF> lastHeadBounds() const { return m_lastHeadBounds; }

    QSize sizeHint() const override { return {int(kPuppetBoxSize), int(kPuppetBoxSize)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void resolveRig();
    void holdTicker(bool hold);
    PuppetFrame frameAt(double t, PuppetPropTransitions& transitions) const;

    QPointer<PetState> m_petState;
    PuppetSources m_sources;
    PuppetRenderer m_renderer;
    PuppetPropTransitions m_transitions;
    FrameClock m_frameClock;
    bool m_holdsTicker = false;
    std::optional<QRectF> m_lastHeadBounds;
};
