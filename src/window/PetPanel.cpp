#include "PetPanel.h"

#include "platform/PanelWindowHints.h"
#include "platform/PanelWindowSystem.h"
#include "platform/ScreenGeometry.h"
#include "platform/SilhouetteBands.h"

#include <QWindow>

#include <cmath>

PetPanel::PetPanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
                   PanelWindowSystem& windowSystem)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      m_screen(screen), m_hints(hints), m_windowSystem(windowSystem)
{
    setObjectName(QStringLiteral("petPanel"));
    setWindowTitle(QStringLiteral("Nookling"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(int(std::lround(contentRect.width())), int(std::lround(contentRect.height())));
    m_topLeft = pos();
    setOrigin(QPointF(contentRect.x(), contentRect.y()));
}

void PetPanel::setContentView(QWidget* view)
{
    if (m_contentView && m_contentView != view)
        m_contentView->deleteLater();
    m_contentView = view;
    if (!view)
        return;
    view->setParent(this);
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
    view->show();
}

QPointF PetPanel::origin() const
{
    return m_screen.windowOrigin(QPointF(m_topLeft), QSizeF(size()));
}

void PetPanel::setOrigin(QPointF origin)
{
    const QPointF topLeft = m_screen.windowTopLeft(origin, QSizeF(size()));
    const QPoint target(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())));
    if (target == m_topLeft)
        return;
    m_topLeft = target;
    // A shown window moves in one request where the window system offers it; Qt's own move rewrites the
    // size hints and asks for the frame's extents on every step.
    QWindow* window = isVisible() ? windowHandle() : nullptr;
    if (!window || !m_windowSystem.moveWindow(*window, target))
        move(target);
}

void PetPanel::setFrame(QPointF origin, QSize size)
{
    if (size == this->size()) {
        setOrigin(origin);
        return;
    }
    const QPointF topLeft = m_screen.windowTopLeft(origin, QSizeF(size));
    m_topLeft = QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())));
    setMinimumSize(size);
    setMaximumSize(size);
    // Qt sends position and size together, so a position it has not heard of is not restored first.
    setGeometry(QRect(m_topLeft, size));
}

void PetPanel::setShape(const QImage& silhouette, QPoint offset)
{
    QWindow* window = windowHandle();
    if (window && m_windowSystem.setWindowShape(*window, silhouette, offset))
        return;
    if (silhouette.isNull()) {
        clearMask();
        return;
    }
    // Qt's mask is in points.
    const QList<QRect> bands = silhouetteBands(silhouette, 1 / silhouette.devicePixelRatio(), offset);
    QRegion shape;
    shape.setRects(bands.constData(), int(bands.size()));
    // An empty mask would mean no mask at all.
    setMask(shape.isEmpty() ? QRegion(offset.x(), offset.y(), 1, 1) : shape);
}

void PetPanel::setComposited(bool composited)
{
    if (composited == m_composited)
        return;
    m_composited = composited;
    compositingChanged();
    if (isVisible())
        update();
}

bool PetPanel::ignoresMouseEvents() const
{
    return windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void PetPanel::setIgnoresMouseEvents(bool ignores)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, ignores);
    // Changing the widget's flags would recreate (and hide) the native window; the QWindow takes the flag
    // in place (on X11 as an empty input shape), and the widget is told without touching the window.
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

void PetPanel::setInputRegion(const QRegion& region)
{
    m_inputRegion = region;
    if (QWindow* window = windowHandle())
        m_windowSystem.setInputRegion(*window, region);
}

void PetPanel::orderFront()
{
    show();
    raise();
}

void PetPanel::orderOut()
{
    hide();
}

void PetPanel::setVisible(bool visible)
{
    // Qt does not hear of the native moves: it learns the last position before the window goes away.
    if (!visible && isVisible() && pos() != m_topLeft)
        move(m_topLeft);
    if (visible && !isVisible()) {
        create();
        if (QWindow* window = windowHandle()) {
            m_hints.applyFloatingPanelHints(*window);
            if (m_dropsRedundantEvents && !m_redundantEventsDropped)
                m_redundantEventsDropped = m_windowSystem.dropRedundantEvents(*window);
            if (!m_inputRegion.isEmpty())
                m_windowSystem.setInputRegion(*window, m_inputRegion);
        }
        // Without a compositor every pixel is opaque: nothing shows until the first frame cuts the shape.
        if (!m_composited) {
            QImage nothing(1, 1, QImage::Format_MonoLSB);
            nothing.fill(0);
            setShape(nothing, QPoint());
        }
    }
    QWidget::setVisible(visible);
}
