#include "HUDPanel.h"

#include "platform/KeyboardFocusReturn.h"
#include "ui/hud/MiniGameView.h"
#include "ui/hud/PetHUDView.h"

#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QWindow>

HUDPanel::HUDPanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
                   PanelWindowSystem& windowSystem, KeyboardFocusReturn& keyboard)
    : PetPanel(contentRect, screen, hints, windowSystem), m_keyboard(keyboard)
{
    setObjectName(QStringLiteral("hudPanel"));
    setWindowTitle(QStringLiteral("Nookling HUD"));
    // Qt shows tooltips for the active window only, and the panel is not one: a title cut in the card shows
    // whole in its tooltip.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void HUDPanel::setHUDView(PetHUDView* view)
{
    m_view = view;
    setContentView(view);
    if (!view)
        return;
    connect(view, &PetHUDView::cardRectChanged, this, [this](const QRect& card) { followCard(card); });
    // A page built while the HUD is up brings its fields after the showing looked for them.
    connect(view, &PetHUDView::pageBuilt, this, [this] {
        if (isVisible())
            watchTextFields();
    });
    followCard(view->cardRect());
}

void HUDPanel::followCard(const QRect& card)
{
    m_card = card.translated(m_view ? m_view->pos() : QPoint());
    setInputRegion(QRegion(m_card));
    if (isVisible() && !isComposited()) {
        // No compositor blends the margin: the window is cut to the card's rounded shape.
        QImage mask(size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(QRectF(m_card), 22, 22);
        }
        setShape(mask.createAlphaMask(Qt::ThresholdAlphaDither).convertToFormat(QImage::Format_MonoLSB), QPoint());
    }
}

void HUDPanel::setVisible(bool visible)
{
    if (!visible && m_focusTaken)
        giveFocusBack();
    const bool showing = visible && !isVisible();
    if (showing && m_view)
        m_view->setOpaque(!isComposited());
    PetPanel::setVisible(visible);
    if (showing) {
        if (m_view)
            followCard(m_view->cardRect());
        watchTextFields();
    }
}

void HUDPanel::compositingChanged()
{
    if (m_view)
        m_view->setOpaque(!isComposited());
    // A shown panel is cut to the card again; a hidden one is cut when it shows, and a compositor gets the
    // whole panel back, shown or not.
    if (isComposited())
        setShape(QImage(), QPoint());
    else if (m_view)
        followCard(m_view->cardRect());
}

void HUDPanel::watchTextFields()
{
    // Any text field of any page, wherever it was built: installing twice keeps one filter.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->installEventFilter(this);
    // A running snack game takes the keys for its basket, and gives them back when it ends.
    for (MiniGameField* game : findChildren<MiniGameField*>()) {
        if (game->property("keysWatched").toBool())
            continue;
        game->setProperty("keysWatched", true);
        connect(game, &MiniGameField::keyboardWanted, this, [this, game] { takeFocus(game); });
        connect(game, &MiniGameField::keyboardDone, this, [this] {
            if (m_focusTaken)
                giveFocusBack();
        });
    }
}

bool HUDPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress && !m_focusTaken)
            takeFocus(field);
        // The field's own context menu borrows the keys only while it is up.
        else if (event->type() == QEvent::FocusOut && m_focusTaken &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            giveFocusBack();
    }
    return PetPanel::eventFilter(watched, event);
}

void HUDPanel::takeFocus(QWidget* field)
{
    m_focusTaken = true;
    if (QWindow* window = windowHandle())
        m_keyboard.noteFocusedWindow(*window);
    setAcceptsFocus(true);
    activateWindow();
    if (QWindow* window = windowHandle())
        window->requestActivate();
    field->setFocus(Qt::MouseFocusReason);
}

void HUDPanel::giveFocusBack()
{
    m_focusTaken = false;
    setAcceptsFocus(false);
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (QWindow* window = windowHandle())
        m_keyboard.returnFocus(*window);
}

void HUDPanel::setAcceptsFocus(bool accepts)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    // As for click-through: the native window takes the flag in place, the widget is told without
    // recreating it.
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}
