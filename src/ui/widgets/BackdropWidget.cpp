#include "BackdropWidget.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>

#include <utility>
#include <vector>

BackdropWidget::BackdropWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackdropWidget::updateStep(const QRect& rect)
{
    const QRect area = rect & this->rect();
    if (area.isEmpty())
        return;
    m_steps |= area;
    update(area);
}

QImage::Format BackdropWidget::backingStoreFormat() const
{
    QBackingStore* store = window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image)
        return static_cast<QImage*>(device)->format();
    return QImage::Format_ARGB32_Premultiplied;
}

void BackdropWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (const QPointer<QWidget>& widget : m_watched) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.emplace_back(widget);
        if (widget->isWindow())
            break;
    }
}

bool BackdropWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A parent's repaint leaves this widget's pixels alone (it is opaque); one that reaches all around it is a
    // new look beneath, which the next paint must take up.
    if (event->type() == QEvent::Paint && !m_taking) {
        auto* widget = static_cast<QWidget*>(watched);
        const QRect here(mapTo(widget, QPoint()), size());
        if (static_cast<QPaintEvent*>(event)->region().boundingRect().contains(here))
            update();
    }
    return false;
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

void BackdropWidget::paintEvent(QPaintEvent* event)
{
    const QRect steps = std::exchange(m_steps, QRect());
    const bool effect = underEffect();
    if (effect == testAttribute(Qt::WA_OpaquePaintEvent)) {
        // An effect paints the widget into a picture of its own: the parents must paint beneath it again.
        setAttribute(Qt::WA_OpaquePaintEvent, !effect);
        if (effect && parentWidget()) {
            m_backdrop = QImage();
            parentWidget()->update(geometry());
            return;
        }
    }

    if (effect) {
        m_backdrop = QImage();
    } else {
        QWidget* top = window();
        const QImage::Format format = backingStoreFormat();
        const bool moved = mapTo(top, QPoint()) != m_at || top->size() != m_windowSize || size() != m_size ||
                           devicePixelRatioF() != m_dpr || format != m_backdrop.format();
        if (m_backdrop.isNull() || moved || !steps.contains(event->rect()))
            takeBackdrop(format);
    }
    // The painter is clipped to the event's region already.
    QPainter painter(this);
    paintContent(painter);
}

void BackdropWidget::takeBackdrop(QImage::Format format)
{
    QWidget* top = window();
    m_at = mapTo(top, QPoint());
    m_windowSize = top->size();
    m_size = size();
    m_dpr = devicePixelRatioF();
    QImage picture((QSizeF(size()) * m_dpr).toSize(), format);
    picture.setDevicePixelRatio(m_dpr);
    picture.fill(Qt::transparent);
    // The window and each widget between it and this one, each without its children: a render that reached
    // this widget would undo the painting it is in.
    std::vector<QWidget*> beneath;
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        beneath.push_back(widget);
        if (widget->isWindow())
            break;
    }
    m_taking = true;
    QPainter painter(&picture);
    for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) {
        QWidget* widget = *it;
        widget->render(&painter, QPoint(), QRegion(QRect(mapTo(widget, QPoint()), size())),
                       widget->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    painter.end();
    m_taking = false;
    m_backdrop = std::move(picture);
    ++m_taken;
}
