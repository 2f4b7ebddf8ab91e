#include "ui/pet/PetView.h"

#include "core/util/Clock.h"
#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "support/FakeCompositorWatcher.h"
#include "support/CaptureStdout.h"
#include "support/PetScene.h"
#include "ui/puppet/PuppetPetView.h"
#include "ui/pixel/PixelCanvasView.h"
#include "window/PetPanel.h"
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

class NoHints final : public PanelWindowHints
{
public:
    void applyFloatingPanelHints(QWindow&) override {}
};

// The pet view in its panel, wired by the window controller over a scene whose loops do not run,
// recording the drags it reports.
class PetViewTest : public ::testing::Test
{
protected:
    PetViewTest()
        : scene(PuppetRegistry::defaultSearchRoots()),
          controller(scene.screen, hints, compositor, windowSystem, scene.movement, scene.interactions, scene.dialogue,
                     scene.viewSources(), scene.bubbleSources(), scene.hudSources()),
          view((setUp(), *static_cast<PetView*>(controller.panel()->contentView())))
    {
        m_origin = view.mapToGlobal(QPointF(0, 0));
        QObject::connect(&view, &PetView::dragChanged, [this](QPointF t) { changes.push_back(t); });
        QObject::connect(&view, &PetView::dragEnded, [this](QPointF t, QPointF) { ends.push_back(t); });
    }

    void setUp()
    {
        CaptureStdout quiet;
        scene.puppets.loadAllPuppets();
        scene.pet.setHasCompletedOnboarding(true);
        controller.setup(scene.pet);
    }

    // Pointer events at view points, in global coordinates fixed at the start: the panel follows a drag,
    // the pointer does not. Each event comes `delayMs` (at least 1 ms) after the one before.
    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, 1); }
    void moveTo(QPoint at, int delayMs = -1) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, delayMs); }
    void release(QPoint at, int delayMs = -1) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, {}, delayMs); }
    void click(QPoint at)
    {
        press(at);
        release(at);
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons, int delayMs)
    {
        m_timestamp += std::max(1, delayMs);
        QMouseEvent event(type, QPointF(at), m_origin + QPointF(at), button, buttons, Qt::NoModifier);
        event.setTimestamp(m_timestamp);
        QApplication::sendEvent(&view, &event);
    }
    // A hover sample (no button held) in the view's coordinates.
    void hover(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    qint64 hearts() const
    {
        qint64 n = 0;
        for (const ParticleItem& p : scene.particles.particles())
            n += p.text == QStringLiteral("❤️");
        return n;
    }

    PetScene scene;
    NoHints hints;
    FakeCompositorWatcher compositor;
    NoPanelWindowSystem windowSystem;
    WindowController controller;
    PetView& view;
    MovementEngine& engine = scene.movement;
    PetState& pet = scene.pet;
    PetUIViewModel& model = scene.uiModel;
    std::vector<QPointF> changes;
    std::vector<QPointF> ends;

private:
    QPointF m_origin;
    quint64 m_timestamp = 1000;
};

} // namespace

TEST_F(PetViewTest, ADragSendsScreenOrientedTranslationsAndTossesOnRelease)
{
    press({60, 60});
    moveTo({61, 62}); // within 3 points: nothing yet
    EXPECT_FALSE(engine.isBeingDragged());
    EXPECT_TRUE(changes.empty());

    moveTo({90, 80}); // +30 right, +20 down on screen
    EXPECT_TRUE(engine.isBeingDragged());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.back(), QPointF(30, -20));

    engine.setVelocity({3, 3});
    release({90, 80}, 500); // at rest for half a second
    EXPECT_FALSE(engine.isBeingDragged());
    EXPECT_EQ(engine.velocity(), QPointF(0, 0));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.back(), QPointF(30, -20));
}

TEST_F(PetViewTest, AFlingRightAndDownIsClampedInTheEnginesUnits)
{
    press({20, 20});
    moveTo({50, 40}, 5);
    moveTo({80, 60}, 5);
    release({110, 80}, 5);
    EXPECT_EQ(engine.velocity(), QPointF(8, -10));
    EXPECT_FALSE(engine.isBeingDragged());
    EXPECT_EQ(ends.back(), QPointF(90, -60));
}

// The release went astray (let go over another monitor, a grab taken away): the display says the button is
// up while the events still say held. The drag ends as a drop on the next physics step, or at the next move,
// and later moves over the pet move nothing.
TEST_F(PetViewTest, ADragWhoseButtonIsFoundUpEndsAsADropWithoutItsRelease)
{
    engine.start();
    scene.pointerButtons.primaryDown = true;
    press({60, 60});
    moveTo({90, 80});
    ASSERT_TRUE(engine.isBeingDragged());
    // Held: the steps leave the drag alone.
    scene.timers.advanceMs(5 * engine.tickIntervalMs());
    EXPECT_TRUE(engine.isBeingDragged());
    EXPECT_TRUE(ends.empty());

    // Between events: the next physics step drops the pet where the pointer was last seen, without a toss.
    scene.pointerButtons.primaryDown = false;
    engine.setVelocity({3, 3});
    scene.timers.advanceMs(engine.tickIntervalMs());
    EXPECT_FALSE(engine.isBeingDragged());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.back(), QPointF(30, -20));
    EXPECT_EQ(engine.velocity(), QPointF(0, 0));
    const size_t changesAtDrop = changes.size();
    moveTo({120, 120});
    EXPECT_EQ(changes.size(), changesAtDrop) << "the pet followed a pointer with no button held";
    EXPECT_FALSE(engine.isBeingDragged());
    // The release that comes late is no click.
    release({120, 120});
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isHUDShowing());

    // At a move: the drop is where that move went.
    scene.pointerButtons.primaryDown = true;
    press({60, 60});
    moveTo({70, 90});
    ASSERT_TRUE(engine.isBeingDragged());
    scene.pointerButtons.primaryDown = false;
    moveTo({100, 100});
    EXPECT_FALSE(engine.isBeingDragged());
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends.back(), QPointF(40, -40));
}

TEST_F(PetViewTest, AClickPopsAndTogglesTheHudWithoutDragging)
{
    engine.setVelocity({1, 2});

    press({60, 60});
    moveTo({62, 61});
    release({62, 61});
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::pop});
    EXPECT_FALSE(engine.isBeingDragged());
    EXPECT_EQ(engine.velocity(), QPointF(1, 2));
    EXPECT_TRUE(changes.empty() && ends.empty());
    // The toggle happens in a later turn of the event loop.
    EXPECT_FALSE(controller.isHUDShowing());
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.isHUDShowing());

    click({60, 60});
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isHUDShowing());
    EXPECT_EQ(scene.soundFX.playedEffects, (std::vector{SoundEffect::pop, SoundEffect::pop}));
}

TEST_F(PetViewTest, FourHeadStrokesPurrRaiseHeartsAndRewardForTwoSeconds)
{
    pet.setHappiness(99);
    const double xp = pet.experience();

    hover({40, 70}); // below the head: not a stroke
    EXPECT_EQ(model.petStrokeCount(), 0);
    EXPECT_EQ(model.lastHoverX(), 0);
    for (int x : {40, 50, 40})
        hover({x, 20});
    EXPECT_EQ(model.petStrokeCount(), 3);
    EXPECT_FALSE(engine.isBeingPet());

    hover({50, 49});
    EXPECT_EQ(model.petStrokeCount(), 0);
    EXPECT_TRUE(engine.isBeingPet());
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::purr});
    EXPECT_EQ(hearts(), 4);
    EXPECT_EQ(pet.happiness(), 100);
    EXPECT_EQ(pet.experience(), xp + 2);

    // Strokes within the cool-down are spent without a second reaction.
    for (int x : {40, 50, 40, 50})
        hover({x, 20});
    EXPECT_EQ(scene.soundFX.playedEffects, std::vector{SoundEffect::purr});
    EXPECT_EQ(pet.happiness(), 100);

    // The reaction ends two seconds after it began, not earlier.
    scene.timers.advanceMs(PetInteractions::pettingReactionMs - 1);
    EXPECT_TRUE(engine.isBeingPet());
    scene.timers.advanceMs(1);
    EXPECT_FALSE(engine.isBeingPet());
}

TEST_F(PetViewTest, TheAccessoryLayerShowsWornPixelArtMirroredWhileFacingLeft)
{
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("none"));
    EXPECT_EQ(view.accessoryLayer(), nullptr);

    pet.setEquippedAccessoryId(QStringLiteral("no_such_hat"));
    EXPECT_EQ(view.accessoryLayer(), nullptr);

    engine.setIsFlippedHorizontally(true); // facing right
    pet.setEquippedAccessoryId(QStringLiteral("crown"));
    const PixelCanvasView* layer = view.accessoryLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isFlippedHorizontally());
    EXPECT_EQ(layer->pixelScale(), kAccessoryPixelScale);
    // Each frame seats it on the head the puppet drew: above the head's middle, not at a fixed height.
    QImage frame(PetView::viewSize, PetView::viewSize, QImage::Format_ARGB32_Premultiplied);
    view.render(&frame);
    const std::optional<QRectF> head = view.findChild<PuppetPetView*>()->lastHeadBounds();
    ASSERT_TRUE(head);
    const QRectF worn(layer->geometry());
    EXPECT_LT(worn.top(), head->top());
    EXPECT_LT(worn.bottom(), head->center().y());
    EXPECT_NEAR(worn.center().x(), head->center().x(), worn.width() / 4);

    engine.setIsFlippedHorizontally(false);
    EXPECT_TRUE(view.accessoryLayer()->isFlippedHorizontally());

    pet.setEquippedAccessoryId(QStringLiteral("none"));
    EXPECT_EQ(view.accessoryLayer(), nullptr);
}

TEST_F(PetViewTest, TheRestingRateHoldsForCalmPosesAndTheSleepMarks)
{
    // A moment when the ear is still (sin(0.4 t) = -1) and one when it twitches (sin(0.4 t) = 1).
    const double turn = 2 * std::numbers::pi / 0.4;
    const double still = (std::round(8e8 / turn) + 0.75) * turn;
    const double twitching = (std::round(8e8 / turn) + 0.25) * turn;
    struct Case
    {
        const char* name;
        PetAction action;
        double at;
        bool particles;
        int shortestMs;
        int longestMs;
    };
    const Case cases[] = {
        {"standing", PetAction::idle, still, false, 66, 198},
        {"standing under sparkles", PetAction::idle, still, true, 33, 33},
        {"walking", PetAction::walk, still, false, 33, 33},
        {"asleep", PetAction::sleep, still, false, 99, 198},
        {"asleep under its sleep marks", PetAction::sleep, still, true, 99, 99},
        {"asleep with a twitching ear", PetAction::sleep, twitching, true, 33, 33},
    };
    engine.setWindowOrigin(QPointF(700, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.clock.set(fromReferenceSeconds(c.at));
        engine.triggerAction(c.action, 60);
        while (!scene.particles.particles().isEmpty())
            scene.particles.update();
        if (c.particles)
            scene.particles.emitZzz(QPointF(60, 30));
        EXPECT_GE(engine.tickIntervalMs(), c.shortestMs);
        EXPECT_LE(engine.tickIntervalMs(), c.longestMs);
    }
}

TEST_F(PetViewTest, ARestingPetIsSteppedOnlyAsOftenAsItsPictureMoves)
{
    // Twenty seconds standing and asleep for every species, stepped as the engine's timer steps them.
    PuppetPetView& puppet = *view.findChild<PuppetPetView*>();
    engine.setWindowOrigin(QPointF(700, 0));
    const double start = 8e8;
    const double tick = 0.033;
    for (const PetSpecies species : kAllPetSpecies)
        for (const PetAction action : {PetAction::idle, PetAction::sleep}) {
            SCOPED_TRACE(std::to_string(int(species)) + (action == PetAction::sleep ? " asleep" : " standing"));
            pet.setSpecies(species);
            const int least = action == PetAction::sleep ? 3 : 2;
            const double farthest = least * PetView::restingDistancePerTick;
            double t = start;
            double calmSeconds = 0;
            int calmSteps = 0;
            while (t < start + 20) {
                scene.clock.set(fromReferenceSeconds(t));
                engine.triggerAction(action, 60);
                const int ticks = engine.tickIntervalMs() / 33;
                const PuppetFrame from = puppet.frameAt(t);
                if (ticks > 1) {
                    // Calm: a step of the resting rate moves the figure no further than the distance allowed,
                    // and a longer step no further either.
                    EXPECT_LE(puppetFrameDistance(from, puppet.frameAt(t + least * tick)), farthest + 1e-9) << t;
                    EXPECT_GE(ticks, least);
                    EXPECT_LE(ticks, 6);
                    EXPECT_LE(puppetFrameDistance(from, puppet.frameAt(t + ticks * tick)), farthest + 1e-9) << t;
                    calmSeconds += ticks * tick;
                    ++calmSteps;
                }
                t += ticks * tick;
            }
            // Fewer frames than the resting rate draws.
            EXPECT_LT(calmSteps / calmSeconds, 0.9 / (least * tick));
        }
}

TEST_F(PetViewTest, WhatStartsMovingBetweenLongRestingStepsIsDrawnFromTheNextTick)
{
    const struct
    {
        const char* name;
        std::function<void(PetScene&)> start;
    } cases[] = {
        {"hearts", [](PetScene& s) { s.particles.emitHearts(QPointF(60, 30)); }},
        {"petting", [](PetScene& s) { s.movement.setIsBeingPet(true); }},
        {"toasting", [](PetScene& s) { s.movement.setIsToastingHydration(true); }},
    };
    engine.setWindowOrigin(QPointF(700, 0));
    engine.start();
    int steps = 0;
    QObject::connect(&engine, &MovementEngine::ticked, [&steps] { ++steps; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.setIsBeingPet(false);
        engine.setIsToastingHydration(false);
        while (!scene.particles.particles().isEmpty())
            scene.particles.update();
        // On to a moment where the standing pet may wait four ticks or more.
        engine.triggerAction(PetAction::idle, 60);
        for (int i = 0; i < 2000 && engine.tickIntervalMs() < 4 * 33; ++i)
            scene.timers.advanceMs(engine.tickIntervalMs());
        ASSERT_GE(engine.tickIntervalMs(), 4 * 33);
        const int before = steps;
        c.start(scene);
        scene.timers.advanceMs(33);
        EXPECT_EQ(steps, before + 1);
    }
}

TEST(PetViewGeometry, TumbleTurnsClockwiseAboutTheCentreAndSquashKeepsTheBottomCentre)
{
    EXPECT_TRUE(PetView::pictureTransform(0, 1, 1).isIdentity());

    const QTransform tumbled = PetView::pictureTransform(90, 1, 1);
    const QPointF top = tumbled.map(QPointF(60, 0));
    EXPECT_NEAR(top.x(), 120, 1e-9); // the head ends up on the right
    EXPECT_NEAR(top.y(), 60, 1e-9);

    const QTransform squashed = PetView::pictureTransform(0, 1.25, 0.78);
    EXPECT_EQ(squashed.map(QPointF(60, 120)), QPointF(60, 120));
    EXPECT_EQ(squashed.map(QPointF(0, 0)), QPointF(60 - 75, 120 - 0.78 * 120));

    // Turned first, then squashed about the bottom centre.
    const QPointF both = PetView::pictureTransform(90, 2, 0.5).map(QPointF(60, 0));
    EXPECT_NEAR(both.x(), 60 + 2 * 60, 1e-9);
    EXPECT_NEAR(both.y(), 120 - 0.5 * 60, 1e-9);
}

TEST_F(PetViewTest, RotationAndSquashChangeOnlyTheDrawingNotTheHitArea)
{
    engine.setTumbleAngle(90);
    engine.setLandingSquashX(1.25);
    engine.setLandingSquashY(0.78);
    press({2, 2}); // a corner the squashed, turned picture does not cover
    moveTo({2, 40});
    EXPECT_TRUE(engine.isBeingDragged());
    release({2, 40}, 300);
}

// The silhouette goes out on the first frame after a show and then only when it changes; a compositor
// that takes over gets the whole view back once.
TEST_F(PetViewTest, TheSilhouetteIsReportedWhenItChangesAndAfterEachShow)
{
    bool compositing = false;
    view.setCompositingProbe([&] { return compositing; });
    std::vector<QImage> reported;
    QObject::connect(&view, &PetView::silhouetteChanged, [&](const QImage& s) { reported.push_back(s); });

    view.grab();
    ASSERT_EQ(reported.size(), 1u);
    const QImage first = reported.back();
    EXPECT_EQ(first.format(), QImage::Format_MonoLSB);
    EXPECT_EQ(first.size(), QSize(PetView::viewSize, PetView::viewSize) * view.devicePixelRatioF());
    EXPECT_EQ(first.pixelIndex(PetView::viewSize / 2, PetView::viewSize / 2), 1);
    EXPECT_EQ(first.pixelIndex(2, 2), 0);
    view.grab();
    EXPECT_EQ(reported.size(), 1u); // the same picture: nothing new

    engine.setTumbleAngle(45);
    view.grab();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported.back(), first);

    // Shown again (the window may have lost its shape meanwhile): reported even though it is the same.
    controller.panel()->orderOut();
    controller.panel()->orderFront();
    view.grab();
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.back(), reported[1]);

    compositing = true;
    view.grab();
    view.grab();
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_TRUE(reported.back().isNull());
}

TEST_F(PetViewTest, WithoutACompositorTheWindowIsCutToThePetsShape)
{
    bool compositing = false;
    view.setCompositingProbe([&] { return compositing; });
    view.grab();
    const QRegion shape = view.window()->mask().translated(-view.mapTo(view.window(), QPoint()));
    qint64 area = 0;
    for (const QRect& r : shape)
        area += qint64(r.width()) * r.height();
    EXPECT_GT(area, 500);
    EXPECT_LT(area, PetView::viewSize * PetView::viewSize / 2); // the figure, not the square
    EXPECT_TRUE(shape.contains(QPoint(PetView::viewSize / 2, PetView::viewSize / 2)));
    EXPECT_FALSE(shape.contains(QPoint(2, 2)));

    // A compositor that starts later gets the whole square back.
    compositing = true;
    view.grab();
    EXPECT_TRUE(view.window()->mask().isEmpty());
}
