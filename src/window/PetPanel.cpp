#include "PetPanel.h"

#include "platform/PanelWindowHints.h"
#include "platform/ScreenGeometry.h"

#include <QWindow>

#include <cmath>

PetPanel::PetPanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      m_screen(screen), m_hints(hints)
{
    setObjectName(QStringLiteral("petPanel"));
    setWindowTitle(QStringLiteral("Nookling"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(int(std::lround(contentRect.width())), int(std::lround(contentRect.height())));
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
    return m_screen.windowOrigin(QPointF(pos()), QSizeF(size()));
}

void PetPanel::setOrigin(QPointF origin)
{
    const QPointF topLeft = m_screen.windowTopLeft(origin, QSizeF(size()));
    const QPoint target(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())));
    if (target != pos())
        move(target);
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
    if (visible && !isVisible()) {
        create();
        if (QWindow* window = windowHandle())
            m_hints.applyFloatingPanelHints(*window);
    }
    QWidget::setVisible(visible);
}
