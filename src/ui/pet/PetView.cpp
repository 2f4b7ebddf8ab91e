#include "PetView.h"

#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "engine/MovementEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/pixel/PixelCanvasPainter.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "services/SoundFXManager.h"
#include "ui/particles/ParticleOverlayView.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/pixel/PixelCanvasView.h"
#include "ui/puppet/PuppetPetView.h"
#include "window/WindowController.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kStackInset = (PetView::viewSize - PetView::stackSize) / 2;

// Makes `image` a transparent square of `side` points at `ratio`, reusing its pixels while the size holds.
void clearFrameImage(QImage& image, int side, qreal ratio)
{
    const QSize pixels = QSize(side, side) * ratio;
    if (image.size() != pixels) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
    }
    image.fill(Qt::transparent);
}

} // namespace

PetView::PetView(PetState& petState, DragCallback onDragChanged, DragCallback onDragEnded, QWidget* parent)
    : PetView(petState, MovementEngine::shared(), PetUIViewModel::shared(), std::move(onDragChanged),
              std::move(onDragEnded), parent)
{}

PetView::PetView(PetState& petState, MovementEngine& movement, PetUIViewModel& uiModel, DragCallback onDragChanged,
                 DragCallback onDragEnded, QWidget* parent)
    : QWidget(parent), m_petState(&petState), m_movement(movement), m_uiModel(uiModel),
      m_onDragChanged(std::move(onDragChanged)), m_onDragEnded(std::move(onDragEnded)), m_stack(new QWidget(this)),
      m_puppet(new PuppetPetView(petState, m_stack)), m_particles(new ParticleOverlayView(m_stack))
{
    setObjectName(QStringLiteral("petView"));
    setFixedSize(viewSize, viewSize);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);

    m_stack->setObjectName(QStringLiteral("petStack"));
    m_stack->setGeometry(kStackInset, kStackInset, stackSize, stackSize);
    m_stack->hide();
    m_puppet->setGeometry(0, 0, stackSize, stackSize);
    m_particles->setGeometry(0, 0, stackSize, stackSize);

    // The pet state announces a new value before it stores it.
    connect(&petState, &PetState::equippedAccessoryIdChanged, this, &PetView::showAccessory);
    connect(&movement, &MovementEngine::isFlippedHorizontallyChanged, this, [this] {
        if (m_petState)
            showAccessory(m_petState->equippedAccessoryId());
    });
    showAccessory(petState.equippedAccessoryId());

    // Redrawn when what it shows changes. The physics step publishes on every tick, so the pet is drawn at
    // the rate it moves, in the same turn of the event loop; the frame counter (read by nobody) is left out.
    const auto repaint = [this] { update(); };
    connect(&movement, &MovementEngine::currentActionChanged, this, repaint);
    connect(&movement, &MovementEngine::isFlippedHorizontallyChanged, this, repaint);
    connect(&movement, &MovementEngine::lookDirectionIndexChanged, this, repaint);
    connect(&movement, &MovementEngine::isLookingAtCursorChanged, this, repaint);
    connect(&movement, &MovementEngine::tumbleAngleChanged, this, repaint);
    connect(&movement, &MovementEngine::landingSquashXChanged, this, repaint);
    connect(&movement, &MovementEngine::landingSquashYChanged, this, repaint);
    connect(&movement, &MovementEngine::isBeingPetChanged, this, repaint);
    connect(&movement, &MovementEngine::isToastingHydrationChanged, this, repaint);
    connect(&petState, &PetState::changed, this, repaint);
    connect(&uiModel, &PetUIViewModel::changed, this, repaint);
    connect(&ParticleManager::shared(), &ParticleManager::changed, this, repaint);
}

QTransform PetView::pictureTransform(double tumbleAngle, double squashX, double squashY)
{
    const double c = viewSize / 2.0;
    // Points are rotated first, then squashed: QTransform applies the leftmost factor first.
    const QTransform rotate =
        QTransform::fromTranslate(-c, -c) * QTransform().rotate(tumbleAngle) * QTransform::fromTranslate(c, c);
    const QTransform squash = QTransform::fromTranslate(-c, -viewSize) * QTransform::fromScale(squashX, squashY) *
                              QTransform::fromTranslate(c, viewSize);
    return rotate * squash;
}

QRectF PetView::accessoryRect(QSizeF size)
{
    return {(stackSize - size.width()) / 2, (stackSize - size.height()) / 2 + accessoryOffsetY, size.width(),
            size.height()};
}

const PixelCanvasView* PetView::accessoryLayer() const
{
    return m_accessory && !m_accessory->isHidden() ? m_accessory : nullptr;
}

void PetView::showAccessory(const QString& id)
{
    const std::optional<PixelFrame> frame =
        id == u"none" ? std::nullopt : SpriteRegistry::shared().getAccessoryFrame(id);
    if (!frame) {
        if (m_accessory)
            m_accessory->hide();
        return;
    }
    if (!m_accessory) {
        m_accessory = new PixelCanvasView(*frame, accessoryPixelScale, m_movement.isFacingLeft(), m_stack);
        m_accessory->setObjectName(QStringLiteral("petAccessory"));
        // Between the puppet and the particles.
        m_accessory->stackUnder(m_particles);
    } else if (m_accessory->frame() != *frame) {
        m_accessory->setFrame(*frame);
    }
    if (m_accessory->isFlippedHorizontally() != m_movement.isFacingLeft())
        m_accessory->setIsFlippedHorizontally(m_movement.isFacingLeft());
    m_accessory->move(accessoryRect(m_accessory->size()).topLeft().toPoint());
    m_accessory->show();
}

void PetView::paintEvent(QPaintEvent*)
{
    if (!m_isCompositing || m_isCompositing()) {
        if (!m_windowShape.isEmpty()) {
            window()->clearMask();
            m_windowShape = QRegion();
        }
        QPainter painter(this);
        paintPicture(painter);
        return;
    }
    // No compositor: the picture goes through an image whose covered pixels become the window's shape.
    clearFrameImage(m_pictureImage, viewSize, devicePixelRatioF());
    {
        QPainter painter(&m_pictureImage);
        paintPicture(painter);
    }
    QPainter(this).drawImage(QPoint(), m_pictureImage);
    cutWindowToShape(m_pictureImage);
}

void PetView::paintPicture(QPainter& painter)
{
    const QTransform transform =
        pictureTransform(m_movement.tumbleAngle(), m_movement.landingSquashX(), m_movement.landingSquashY());
    if (transform.isIdentity()) {
        // Most of the time: the layers paint straight into the target.
        m_stack->render(&painter, QPoint(kStackInset, kStackInset), QRegion(), QWidget::DrawChildren);
        return;
    }
    // Turned or squashed: the stack goes through an image that is drawn transformed.
    clearFrameImage(m_stackImage, stackSize, devicePixelRatioF());
    m_stack->render(&m_stackImage, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform, true);
    painter.drawImage(QPointF(kStackInset, kStackInset), m_stackImage);
}

void PetView::cutWindowToShape(const QImage& picture)
{
    const QImage logical = picture.devicePixelRatio() == 1 ? picture
                                                           : picture.scaled(QSize(viewSize, viewSize));
    // Pixels at least half covered belong to the pet.
    QRegion shape(QBitmap::fromImage(logical.createAlphaMask(Qt::ThresholdAlphaDither)));
    shape.translate(mapTo(window(), QPoint()));
    if (shape.isEmpty())
        shape = QRegion(0, 0, 1, 1); // an empty mask would mean no mask at all
    if (shape == m_windowShape)
        return;
    m_windowShape = shape;
    window()->setMask(shape);
}

void PetView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag.press(event->globalPosition(), qint64(event->timestamp()));
}

void PetView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag.isPressed()) {
        const std::optional<QPointF> t = m_drag.move(event->globalPosition(), qint64(event->timestamp()));
        if (!t)
            return;
        m_movement.setIsBeingDragged(true);
        if (m_onDragChanged)
            m_onDragChanged(QPointF(t->x(), -t->y()));
        return;
    }
    if (PetUIViewModel::isInHeadRegion(event->position()))
        handleHeadPetting(event->position());
}

void PetView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isPressed())
        return;
    const PetDragGesture::Release r = m_drag.release(event->globalPosition(), qint64(event->timestamp()));
    if (!r.wasDrag) {
        SoundFXManager::shared().playPop();
        WindowController::shared().toggleHUD();
        return;
    }
    m_movement.setIsBeingDragged(false);
    m_movement.setVelocity(tossVelocity(r.translation, r.predictedEndTranslation));
    if (m_onDragEnded)
        m_onDragEnded(QPointF(r.translation.x(), -r.translation.y()));
}

void PetView::handleHeadPetting(QPointF location)
{
    if (m_uiModel.countHeadSample(location.x(), Clock::current().now()))
        triggerPettingReaction();
}

void PetView::triggerPettingReaction()
{
    m_movement.setIsBeingPet(true);
    SoundFXManager::shared().playPurr();
    ParticleManager::shared().emitHearts(heartsPoint);
    if (m_petState) {
        m_petState->setHappiness(std::min(100.0, m_petState->happiness() + 2));
        m_petState->addXP(2);
    }
    QTimer::singleShot(pettingReactionMs, &m_movement, [movement = &m_movement] { movement->setIsBeingPet(false); });
}
