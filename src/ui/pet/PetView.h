#pragma once

#include "graphics/puppet/AccessoryPlacement.h"
#include "ui/pet/PetDragGesture.h"
#include "ui/puppet/PuppetPetView.h"

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

class ParticleManager;
class ParticleOverlayView;
class PetState;
class PetUIViewModel;
class PixelCanvasView;
class PointerButtons;
class SpriteRegistry;

// What the pet view draws from besides the pet. All must outlive the view.
struct PetViewSources
{
    PuppetSources puppet;
    PetUIViewModel& uiModel;
    ParticleManager& particles;
    const SpriteRegistry& sprites;
    // Asked whether a drag's button is still held, on its moves and on each physics step.
    PointerButtons& pointerButtons;
};

// The pet as the user sees and touches it: the 100-point stack of puppet, worn accessory and particles,
// centred in a 120-point square that the motion engine's tumble turns and its landing squash scales.
// It draws what the engines publish and reports what the pointer does: a click, a drag (translations in
// screen orientation, x right and y up), strokes over the head. A drag whose button the display reports up,
// on a move or a physics step, ends there as a drop whatever became of its release. Its frame clock is the
// motion engine's physics step: it is redrawn whole after every step (about 30 times a second while the pet
// moves, fewer while it rests), and only then; whatever its sources changed in between shows on that frame.
// Main thread only.
class PetView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int viewSize = 120;
    static constexpr int stackSize = 100;
    // Where petting hearts rise, in the stack's coordinates.
    PetView(PetState& petState, const PetViewSources& sources, QWidget* parent = nullptr);

    // How the 120-point picture is drawn: turned by `tumbleAngle` degrees (clockwise on screen) about its
    // centre, then scaled about its bottom centre.
    static QTransform pictureTransform(double tumbleAngle, double squashX, double squashY);
    // The accessory layer, or nothing while no pixel art is worn. Each frame places it on the drawn head.
    const PixelCanvasView* accessoryLayer() const;

    // Asked on every frame whether a compositor draws the desktop; when it says no, each frame's silhouette
    // is reported (silhouetteChanged) so the window can be cut to the pet's shape and its transparent pixels
    // don't show as a black square. Unset: always composited.
    void setCompositingProbe(std::function<bool()> probe) { m_isCompositing = std::move(probe); }

    QSize sizeHint() const override { return {viewSize, viewSize}; }

    // How far, in points, a resting step may move any point of the figure, for each tick of the resting
    // rate's shortest step: as far as the figure moves in one tick at its fastest (the tail's corner).
    static constexpr double restingDistancePerTick = 0.86;
    // How many ticks of `tickSeconds` the resting pet's next step may wait, from `least` up to `most`: 1
    // while what the view shows moves quickly (a pose other than a calm one, particles in sight while the pet
    // is awake), `least` under the sleeping pet's own sleep marks, otherwise as long as no point of the
    // figure moves further than a step of `least` ticks moves it at its fastest. The picture moves in steps
    // no larger than at the resting rate, and no more often than it has to.
    int restingTicks(int least, int most, double tickSeconds) const;

Q_SIGNALS:
    // A press and release that never became a drag.
    void clicked();
    // The pointer moved the pet by `translation` since the press.
    void dragChanged(QPointF translation);
    // The drag ended with `translation`; `tossVelocity` is the engine's toss speed for it.
    void dragEnded(QPointF translation, QPointF tossVelocity);
    // Hovering strokes over the head earned a petting reaction (counted by the view model).
    void stroked();
    // The context-menu gesture (a right-click) at this global position.
    void contextMenuRequested(QPoint globalPos);
    // Without a compositor: the pixels of the picture that are at least half covered, on the first frame
    // after each show and whenever they change. A 1-bit image of the view (Format_MonoLSB, set = the pet's,
    // at the picture's device pixel ratio). Null when a compositor draws the desktop: the whole view may
    // show (also on the first frame after each show).
    void silhouetteChanged(const QImage& silhouette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintPicture(QPainter& painter);
    void paintStack(QPainter& painter);
    void reportSilhouette(QImage silhouette);
    void showAccessory(const QString& accessoryId, bool facingLeft);
    void placeAccessory();
    // Whether the press's button is still held: by the event's buttons and, where it can be asked, the
    // display's.
    bool isPrimaryButtonHeld(Qt::MouseButtons eventButtons) const;
    // The press's button was found up: a drag ends as a drop at `global` (else where it was last seen).
    void pressButtonFoundUp(std::optional<QPointF> global);

    QPointer<PetState> m_petState;
    const MovementEngine& m_movement;
    PetUIViewModel& m_uiModel;
    const SpriteRegistry& m_sprites;
    const Clock& m_clock;
    PointerButtons& m_pointerButtons;
    PetDragGesture m_drag;

    // The stack is never shown itself: it holds the layers' places, and each frame paints them in order,
    // through `m_stackImage` while the picture is turned or squashed.
    QWidget* m_stack;
    PuppetPetView* m_puppet;
    PixelCanvasView* m_accessory = nullptr;
    AccessorySeat m_accessorySeat = AccessorySeat::crown;
    ParticleOverlayView* m_particles;
    QImage m_stackImage;

    std::function<bool()> m_isCompositing;
    QImage m_pictureImage;
    // The last silhouette reported since the view was shown; null while composited.
    std::optional<QImage> m_silhouette;
};
