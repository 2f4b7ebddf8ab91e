#include "PetView.h"

#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "engine/MovementEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/pixel/PixelCanvasPainter.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "platform/PointerButtons.h"
#include "ui/particles/ParticleOverlayView.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/pixel/PixelCanvasView.h"

#include <cstring>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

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

// The pixels of a premultiplied ARGB picture that are at least half covered, one bit each (as
// createAlphaMask(Qt::ThresholdAlphaDither) gives them), with every unused bit clear so that two
// silhouettes compare as plain bytes.
QImage coveredPixels(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    QImage bits(width, height, QImage::Format_MonoLSB);
    bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // QImage::fill() leaves the padding at the end of each line as it was.
    std::memset(bits.bits(), 0, std::size_t(bits.sizeInBytes()));
    const uchar* source = picture.constBits();
    const qsizetype sourceStride = picture.bytesPerLine();
    uchar* target = bits.bits();
    const qsizetype targetStride = bits.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(source + y * sourceStride);
        uchar* line = target + y * targetStride;
        for (int x = 0; x < width; ++x)
            if (qAlpha(pixel[x]) >= 128)
                line[x >> 3] |= uchar(1u << (x & 7));
    }
    bits.setDevicePixelRatio(picture.devicePixelRatio());
    return bits;
}

// QImage's own comparison reads 1-bit images a pixel at a time.
bool sameBits(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.sizeInBytes() == b.sizeInBytes() &&
           std::memcmp(a.constBits(), b.constBits(), std::size_t(a.sizeInBytes())) == 0;
}

} // namespace

PetView::PetView(PetState& petState, const PetViewSources& sources, QWidget* parent)
    : QWidget(parent), m_petState(&petState), m_movement(sources.puppet.movement), m_uiModel(sources.uiModel),
      m_sprites(sources.sprites), m_clock(sources.puppet.clock), m_pointerButtons(sources.pointerButtons),
      m_stack(new QWidget(this)),
      m_puppet(new PuppetPetView(petState, sources.puppet, m_stack, PuppetPetView::FrameClock::owner)),
      m_particles(new ParticleOverlayView(sources.particles, m_stack, &sources.puppet.appearance))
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

    // Fields announce a new value before they store it, so the handlers take it from the signal.
    connect(&petState, &PetState::equippedAccessoryIdChanged, this,
            [this](const QString& id) { showAccessory(id, m_movement.isFacingLeft()); });
    connect(&m_movement, &MovementEngine::isFlippedHorizontallyChanged, this, [this](bool facingRight) {
        if (m_petState)
            showAccessory(m_petState->equippedAccessoryId(), !facingRight);
    });
    showAccessory(petState.equippedAccessoryId(), m_movement.isFacingLeft());

    // The frame clock: drawn once after every physics step, in the same turn of the event loop. Changes in
    // between (particles, the pet's state, the engine's fields) wait for it, so the pet is drawn at the
    // rate it moves and no faster.
    connect(&m_movement, &MovementEngine::ticked, this, qOverload<>(&QWidget::update));
    // A drag's release may go astray: the display is asked on every step of the drag (the engine steps at its
    // full rate then), and only then.
    connect(&m_movement, &MovementEngine::ticked, this, [this] {
        if (m_drag.isDragging() && m_pointerButtons.isPrimaryButtonDown() == false)
            pressButtonFoundUp(std::nullopt);
    });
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

int PetView::restingTicks(int least, int most, double tickSeconds) const
{
    if (!m_puppet->isCalm())
        return 1;
    // Over a sleeping pet the particles are its sleep marks, drawn at the sleeping rate: they move on by
    // the time each step stands for, so they keep their path and speed, in fewer frames.
    if (m_particles->showsAnyParticle())
        return m_movement.currentAction() == PetAction::sleep ? least : 1;
    return m_puppet->stepsWithin(tickSeconds, least, most, least * restingDistancePerTick);
}

const PixelCanvasView* PetView::accessoryLayer() const
{
    return m_accessory && !m_accessory->isHidden() ? m_accessory : nullptr;
}

void PetView::showAccessory(const QString& id, bool facingLeft)
{
    const std::optional<PixelFrame> frame =
        id == u"none" ? std::nullopt : m_sprites.getAccessoryFrame(id);
    if (!frame) {
        if (m_accessory)
            m_accessory->hide();
        return;
    }
    if (!m_accessory) {
        m_accessory = new PixelCanvasView(*frame, kAccessoryPixelScale, facingLeft, m_stack);
        m_accessory->setObjectName(QStringLiteral("petAccessory"));
        // Between the puppet and the particles.
        m_accessory->stackUnder(m_particles);
    } else if (m_accessory->frame() != *frame) {
        m_accessory->setFrame(*frame);
    }
    if (m_accessory->isFlippedHorizontally() != facingLeft)
        m_accessory->setIsFlippedHorizontally(facingLeft);
    m_accessorySeat = accessorySeat(id);
    m_accessory->show();
    placeAccessory();
}

void PetView::placeAccessory()
{
    const std::optional<QRectF> head = m_puppet->lastHeadBounds();
    if (!m_accessory || !m_petState || !head)
        return;
    const QRectF at = accessoryFrameRect({.species = m_petState->species(),
                                          .seat = m_accessorySeat,
                                          .frame = m_accessory->frame(),
                                          .isFlippedHorizontally = m_accessory->isFlippedHorizontally(),
                                          .head = *head,
                                          .canvas = QRectF(0, 0, stackSize, stackSize)});
    m_accessory->move(at.topLeft().toPoint());
}

void PetView::paintEvent(QPaintEvent*)
{
    if (!m_isCompositing || m_isCompositing()) {
        if (!m_silhouette || !m_silhouette->isNull())
            reportSilhouette(QImage());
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
    // Pixels at least half covered belong to the pet.
    QImage silhouette = coveredPixels(m_pictureImage);
    if (!m_silhouette || !sameBits(silhouette, *m_silhouette))
        reportSilhouette(std::move(silhouette));
}

void PetView::reportSilhouette(QImage silhouette)
{
    m_silhouette = std::move(silhouette);
    Q_EMIT silhouetteChanged(*m_silhouette);
}

void PetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window may have been cut to nothing until the first frame, or lost its shape while hidden.
    m_silhouette.reset();
}

void PetView::paintPicture(QPainter& painter)
{
    const QTransform transform =
        pictureTransform(m_movement.tumbleAngle(), m_movement.landingSquashX(), m_movement.landingSquashY());
    if (transform.isIdentity()) {
        // Most of the time: the layers paint straight into the target.
        painter.translate(kStackInset, kStackInset);
        paintStack(painter);
        painter.translate(-kStackInset, -kStackInset);
        return;
    }
    // Turned or squashed: the stack goes through an image that is drawn transformed.
    clearFrameImage(m_stackImage, stackSize, devicePixelRatioF());
    {
        QPainter stack(&m_stackImage);
        paintStack(stack);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform, true);
    painter.drawImage(QPointF(kStackInset, kStackInset), m_stackImage);
}

void PetView::paintStack(QPainter& painter)
{
    // The layers bottom to top, each where its widget lies in the stack and cut to the stack, as the stack
    // would render them, without a paint event per layer.
    painter.save();
    painter.setClipRect(QRect(0, 0, stackSize, stackSize), Qt::IntersectClip);
    const auto paintLayer = [&painter](const QWidget& layer, const auto& paint) {
        painter.save();
        painter.translate(layer.pos());
        paint();
        painter.restore();
    };
    paintLayer(*m_puppet, [&] { m_puppet->paintFrame(painter); });
    placeAccessory();
    if (const PixelCanvasView* accessory = accessoryLayer())
        paintLayer(*accessory, [&] {
            paintPixelFrame(painter, accessory->frame(), accessory->pixelScale(), accessory->isFlippedHorizontally());
        });
    paintLayer(*m_particles, [&] { m_particles->paintParticles(painter); });
    painter.restore();
}

void PetView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag.press(event->globalPosition(), qint64(event->timestamp()));
}

void PetView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag.isPressed() && !isPrimaryButtonHeld(event->buttons()))
        pressButtonFoundUp(event->globalPosition());
    if (m_drag.isPressed()) {
        if (const std::optional<QPointF> t = m_drag.move(event->globalPosition(), qint64(event->timestamp())))
            Q_EMIT dragChanged(QPointF(t->x(), -t->y()));
        return;
    }
    if (PetUIViewModel::isInHeadRegion(event->position()) &&
        m_uiModel.countHeadSample(event->position().x(), m_clock.now()))
        Q_EMIT stroked();
}

void PetView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isPressed())
        return;
    const PetDragGesture::Release r = m_drag.release(event->globalPosition(), qint64(event->timestamp()));
    if (!r.wasDrag) {
        Q_EMIT clicked();
        return;
    }
    Q_EMIT dragEnded(QPointF(r.translation.x(), -r.translation.y()),
                     tossVelocity(r.translation, r.predictedEndTranslation));
}

bool PetView::isPrimaryButtonHeld(Qt::MouseButtons eventButtons) const
{
    return eventButtons.testFlag(Qt::LeftButton) && m_pointerButtons.isPrimaryButtonDown().value_or(true);
}

void PetView::pressButtonFoundUp(std::optional<QPointF> global)
{
    if (const std::optional<PetDragGesture::Release> r = m_drag.buttonFoundUp(global))
        Q_EMIT dragEnded(QPointF(r->translation.x(), -r->translation.y()),
                         tossVelocity(r->translation, r->predictedEndTranslation));
}

void PetView::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
}
