#pragma once

#include "core/models/PetSpecies.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>

// The speech bubble's rules as arithmetic: whether it shows, how big its panel is, and where it stands by
// the pet. Screen points (origin bottom-left, y up); a panel's origin is its bottom-left corner.
namespace BubbleLayout {

// The reminder line, or the engines' state.
enum class Form
{
    plain,
    interactive
};

// What an evaluation finds.
struct Situation
{
    bool isPetVisible = false;
    bool isHUDShowing = false;
    bool hasDialogue = false;
    bool hasTimerSeconds = false;
    bool hasPraise = false;
    bool isPomodoroRunning = false; // the focus timer is not idle
    bool isStretchActive = false;
    bool isBubbleShowing = false;
    bool isInteractiveActive = false;
};

enum class Decision
{
    nothing,
    hide,
    showInteractive
};

// Nothing without a visible pet; a showing HUD hides the bubble; any of the five engine states shows the
// interactive bubble; otherwise a bubble that is up (or meant to be) goes.
Decision decide(const Situation& situation);

// What decides whether the pet may wander off with the panels that follow it.
struct Panels
{
    bool isHUDShowing = false;
    bool isBubbleShowing = false;
    Form form = Form::interactive;
    bool hasPraise = false; // praise shows alone, without buttons
};

// Held while the HUD shows or the bubble shows something with a button: every interactive mode but praise.
// The plain reminder line has none (a tap anywhere dismisses it).
bool holdsWandering(const Panels& panels);

// The panel's size for a bubble whose content measured `fitting`: plain 140 to 260 wide and at least 40
// high, interactive 200 to 320 by 50 to 200; each bound first, then up to a whole point.
QSize panelSize(Form form, QSizeF fitting);
// The same for content whose natural width is `naturalWidth` and whose texts wrap: the width is bounded
// first, and the height is what the content needs at that width (`heightForWidth`), then bounded.
QSize panelSize(Form form, double naturalWidth, const std::function<int(int)>& heightForWidth);

// How far above the pet panel's origin the pet's head ends; 92 without a pet.
double headHeight(std::optional<PetSpecies> species);

// Where the bubble stands and where its tail points.
struct Placement
{
    QPointF origin;
    bool isBelowPet = false;
    double tailTipX = 0; // in the panel, from its left edge: over the pet's centre, kept on the card
};

// Centred over the 140-point pet panel, its bottom 2 points above the head (`headTop` points above the pet
// panel's origin); with a visible frame, kept 12 points from both sides (the left margin wins when both
// cannot hold) and put 8 points below the pet when its top would come within 10 points of the frame's top.
// The tail points at the pet from the side the bubble is on.
Placement placement(QPointF petOrigin, QSizeF size, double headTop, const std::optional<QRectF>& visibleFrame);

// Centred over the 140-point pet panel, its bottom 2 points above the head; with a visible frame, kept 12
// points from both sides (the left margin wins when both cannot hold) and put 8 points below the pet when
// its top would come within 10 points of the frame's top.
QPointF bubbleOrigin(QPointF petOrigin, QSizeF size, std::optional<PetSpecies> species,
                     const std::optional<QRectF>& visibleFrame);

} // namespace BubbleLayout
