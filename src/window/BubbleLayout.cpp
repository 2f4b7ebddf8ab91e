/*
 * Pure arithmetic for the speech bubble: flags map to an action or a wandering hold, measured
 * content is clamped into per-form bounds, and the bubble is centred over the pet panel, kept
 * inside a visible frame and flipped below the pet near the top.
 */
#include "BubbleLayout.h"

#include <algorithm>
#include <cmath>

namespace BubbleLayout {

namespace {

constexpr double kPetPanel = 140;
constexpr double kSideMargin = 12;
constexpr double kTopMargin = 10;
constexpr double kBelowGap = 8;

int roundUp(double value)
{
    return int(std::ceil(value));
}

} // namespace

Decision decide(const Situation& s)
{
    if (!s.isPetVisible)
        return Decision::nothing;
    // The HUD is checked before the engine states, so a showing HUD with dialogue pending still
    // hides the bubble.
    if (s.isHUDShowing)
        return s.isBubbleShowing ? Decision::hide : Decision::nothing;
    if (s.hasDialogue || s.hasTimerSeconds || s.hasPraise || s.isPomodoroRunning || s.isStretchActive)
        return Decision::showInteractive;
    if (s.isInteractiveActive || s.isBubbleShowing)
        return Decision::hide;
    return Decision::nothing;
}

bool holdsWandering(const Panels& p)
{
    if (p.isHUDShowing)
        return true;
    return p.isBubbleShowing && p.form == Form::interactive && !p.hasPraise;
}

QSize panelSize(Form form, QSizeF fitting)
{
    // The bounds apply first and the rounding up second. Plain content measuring 300 by 30.2 gives
    // 260 by 40, and content 141.2 wide gives 142.
    if (form == Form::plain)
        return {roundUp(std::max(140.0, std::min(260.0, fitting.width()))), roundUp(std::max(40.0, fitting.height()))};
    return {roundUp(std::max(200.0, std::min(320.0, fitting.width()))),
            roundUp(std::max(50.0, std::min(200.0, fitting.height())))};
}

QSize panelSize(Form form, double naturalWidth, const std::function<int(int)>& heightForWidth)
{
    // Only the width counts in this first call. For example, an interactive 400 natural width is
    // bounded to 320, and heightForWidth(320) = 60 then gives 320 by 60.
    const int width = panelSize(form, QSizeF(naturalWidth, 0)).width();
    return panelSize(form, QSizeF(width, heightForWidth(width)));
}

double headHeight(std::optional<PetSpecies> species)
{
    if (!species)
        return 92;
    switch (*species) {
    case PetSpecies::puppetCat:
        return 92;
    case PetSpecies::puppetCapybara:
        return 88;
    case PetSpecies::puppetDragon:
    case PetSpecies::puppetShadow:
        return 95;
    }
    return 92;
}

Placement placement(QPointF pet, QSizeF size, double headTop, const std::optional<QRectF>& frame)
{
    double x = pet.x() + kPetPanel / 2 - size.width() / 2;
    double y = pet.y() + headTop + 2;
    bool below = false;
    if (frame) {
        // Screen points: the frame's top edge is y() + height().
        const double minX = frame->x();
        const double maxX = frame->x() + frame->width();
        const double maxY = frame->y() + frame->height();
        // The right bound is applied first and the left one after it, so the left margin wins.
        // With a frame from 0 to 1440, a pet at x 1350 and a width of 200, x goes from 1320 to
        // 1228, and tailTipX is 1350 + 70 − 1228 = 192.
        x = std::max(minX + kSideMargin, std::min(x, maxX - size.width() - kSideMargin));
        if (y + size.height() > maxY - kTopMargin) {
            y = pet.y() - size.height() - kBelowGap;
            below = true;
        }
    }
    // The bubble view keeps the tip off the card's corners.
    return {{x, y}, below, pet.x() + kPetPanel / 2 - x};
}

QPointF bubbleOrigin(QPointF pet, QSizeF size, std::optional<PetSpecies> species,
                     const std::optional<QRectF>& frame)
{
    return placement(pet, size, headHeight(species), frame).origin;
}

} // namespace BubbleLayout
