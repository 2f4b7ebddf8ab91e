#include "BackdropWidget.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

BackdropWidget::BackdropWidget(QWidget* parent) : QWidget(parent) {}

void BackdropWidget::updateStep(const QRect& rect)
{
    const QRect area = rect & this->rect();
    if (area.isEmpty())
        return;
    const bool current = !m_backdrop.isNull() && mapTo(window(), QPoint()) == m_at && size() == m_size &&
                         devicePixelRatioF() == m_dpr && !underEffect();
    if (!current) {
        // The parents paint beneath it whole once, and the picture is taken then.
        update();
        return;
    }
    // Opaque for this paint only: the parents are left out of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_steps |= area;
    update(area);
}

void BackdropWidget::repaintForNewLook(QWidget* view)
{
    if (auto* self = dynamic_cast<BackdropWidget*>(view))
        self->dropBackdrop();
    for (BackdropWidget* widget : view->findChildren<BackdropWidget*>())
        widget->dropBackdrop();
    view->update();
}

void BackdropWidget::dropBackdrop()
{
    m_backdrop = QImage();
    m_steps = QRect();
    // A step asked for in this frame would paint the old picture instead of letting the parents paint.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void BackdropWidget::hideEvent(QHideEvent* event)
{
    // Whatever changes while it is hidden, the first paint when it shows is over the parents.
    dropBackdrop();
    QWidget::hideEvent(event);
}

bool BackdropWidget::underEffect() const
{
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        if (widget->graphicsEffect())
            return true;
        if (widget->isWindow())
            break;
    }
    return false;
}

QRect BackdropWidget::deviceRect(QPainter& painter) const
{
    QBackingStore* store = window()->backingStore();
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!store || !device || device != store->paintDevice() || device->devType() != QInternal::Image)
        return {};
    return painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect();
}

void BackdropWidget::paintEvent(QPaintEvent* event)
{
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    const QRect steps = std::exchange(m_steps, QRect());
    QPainter painter(this);
    const QRect inWindow = deviceRect(painter);
    if (opaque) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), m_backdrop);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Asked for more than the steps in the same frame (a new look): the parents paint beneath next.
        if (!steps.contains(event->rect()))
            update();
    } else if (!inWindow.isEmpty() && QRegion(rect()).subtracted(event->region()).isEmpty() && !underEffect()) {
        // The parents have just painted all beneath: that is the picture.
        const auto* pixels = static_cast<const QImage*>(painter.paintEngine()->paintDevice());
        if (pixels->rect().contains(inWindow)) {
            m_backdrop = pixels->copy(inWindow);
            m_backdrop.setDevicePixelRatio(devicePixelRatioF());
            m_at = mapTo(window(), QPoint());
            m_size = size();
            m_dpr = devicePixelRatioF();
            ++m_taken;
        }
    }
    paintContent(painter);
}
