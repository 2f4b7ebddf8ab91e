#pragma once

#include "ui/pet/PetDragGesture.h"

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>

class MovementEngine;
class ParticleOverlayView;
class PetState;
class PetUIViewModel;
class PixelCanvasView;
class PuppetPetView;

// The pet as the user sees and touches it: the 100-point stack of puppet, worn accessory and particles,
// centred in a 120-point square that the motion engine's tumble turns and its landing squash scales.
// The whole square takes the pointer: a drag moves and tosses the pet, hovering over the head strokes it,
// a click pops and toggles the HUD. Main thread only.
class PetView : public QWidget
{
    Q_OBJECT
public:
    // Receives a drag translation in screen orientation (x right, y up).
    using DragCallback = std::function<void(QPointF)>;

    static constexpr int viewSize = 120;
    static constexpr int stackSize = 100;
    static constexpr double accessoryPixelScale = 4;
    static constexpr double accessoryOffsetY = -24;
    // Where petting hearts rise, in the stack's coordinates.
    static constexpr QPointF heartsPoint{60, 25};
    static constexpr int pettingReactionMs = 2000;

    // Uses the shared motion engine and pet-window view model.
    PetView(PetState& petState, DragCallback onDragChanged, DragCallback onDragEnded, QWidget* parent = nullptr);
    PetView(PetState& petState, MovementEngine& movement, PetUIViewModel& uiModel, DragCallback onDragChanged,
            DragCallback onDragEnded, QWidget* parent = nullptr);

    // How the 120-point picture is drawn: turned by `tumbleAngle` degrees (clockwise on screen) about its
    // centre, then scaled about its bottom centre.
    static QTransform pictureTransform(double tumbleAngle, double squashX, double squashY);
    // The accessory layer of a given size in the stack: centred, then raised.
    static QRectF accessoryRect(QSizeF size);

    // The accessory layer, or nothing while no pixel art is worn.
    const PixelCanvasView* accessoryLayer() const;

    // Asked on every frame whether a compositor draws the desktop; when it says no, the window is cut to
    // the pet's shape so its transparent pixels don't show as a black square. Unset: always composited.
    void setCompositingProbe(std::function<bool()> probe) { m_isCompositing = std::move(probe); }

    QSize sizeHint() const override { return {viewSize, viewSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintPicture(QPainter& painter);
    void cutWindowToShape(const QImage& picture);
    void showAccessory(const QString& accessoryId);
    void handleHeadPetting(QPointF location);
    void triggerPettingReaction();

    QPointer<PetState> m_petState;
    MovementEngine& m_movement;
    PetUIViewModel& m_uiModel;
    DragCallback m_onDragChanged;
    DragCallback m_onDragEnded;
    PetDragGesture m_drag;

    // The stack is never shown itself: each frame renders it into `m_stackImage`, drawn transformed.
    QWidget* m_stack;
    PuppetPetView* m_puppet;
    PixelCanvasView* m_accessory = nullptr;
    ParticleOverlayView* m_particles;
    QImage m_stackImage;

    std::function<bool()> m_isCompositing;
    QImage m_pictureImage;
    QRegion m_windowShape;
};
