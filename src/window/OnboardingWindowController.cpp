/*
 * Runs the onboarding window's life. showOnboarding either raises a window already shown or builds
 * a fresh view centred in the visible frame, wires its adopt and dismiss requests, and watches its
 * close events through an event filter. Adoption updates and saves the pet state before closing
 * the window and running the callback. Every close ends in windowClosed, which parks the view for
 * later deletion and puts back the opening language unless an adoption happened. setup must come
 * first: each request returns early while the pet state is unset.
 */
#include "OnboardingWindowController.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "platform/CompositorWatcher.h"
#include "platform/ScreenGeometry.h"

#include <QEvent>

#include <cmath>

OnboardingWindowController::OnboardingWindowController(const OnboardingSources& sources, StorageService& storage,
                                                       ScreenGeometry& screen, CompositorWatcher& compositor,
                                                       QObject* parent)
    : QObject(parent), m_sources(sources), m_storage(storage), m_screen(screen), m_compositor(compositor)
{
    // With no window held, a change is dropped here; the next build reads isCompositing afresh.
    connect(&m_compositor, &CompositorWatcher::compositingChanged, this, [this](bool compositing) {
        if (m_window)
            m_window->setComposited(compositing);
    });
}

OnboardingWindowController::~OnboardingWindowController()
{
    // The window reads the engines that go after this controller.
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
    // A closed window that the event loop has already deleted reads as null here, and deleting
    // null does nothing.
    for (const QPointer<OnboardingView>& closed : std::as_const(m_closedWindows))
        delete closed.data();
}

void OnboardingWindowController::setup(PetState& state)
{
    m_state = &state;
}

void OnboardingWindowController::showOnboarding(std::function<void()> onFinished)
{
    if (!m_state)
        return;
    // A request while the window is shown keeps the first window and its callback; the new
    // onFinished is not stored.
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // A window that is held but not shown is not left behind.
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }

    // Remembered so that a dismissal can undo any language switch made on the screen.
    m_openingLanguage = m_state->language();
    m_sources.localization.setCurrentLanguage(m_openingLanguage);
    // Cleared so that an earlier window's adoption cannot stop this one's language from being
    // restored.
    m_adopted = false;

    // A normal window of its own: in the taskbar and taking the keyboard, so a first run cannot lose it.
    auto* view = new OnboardingView(m_sources);
    view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setComposited(m_compositor.isCompositing());
    if (const std::optional<QRectF> frame = m_screen.visibleFrame()) {
        const QSizeF size(view->size());
        // Example: frame centre (500,400) and a 300×200 view give the centred origin (350,300),
        // which windowTopLeft then converts into the window's top-left.
        const QPointF origin = frame->center() - QPointF(size.width() / 2, size.height() / 2);
        const QPointF topLeft = m_screen.windowTopLeft(origin, size);
        view->move(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())));
    }
    view->installEventFilter(this);
    connect(view, &OnboardingView::adoptRequested, this,
            [this, onFinished = std::move(onFinished)](PetSpecies species, const QString& name) {
                adopt(species, name, onFinished);
            });
    connect(view, &OnboardingView::dismissRequested, this, &OnboardingWindowController::closeOnboarding);
    m_window = view;

    view->show();
    view->raise();
    view->activateWindow();
}

void OnboardingWindowController::adopt(PetSpecies species, const QString& name, const std::function<void()>& onFinished)
{
    if (!m_state)
        return;
    // Everything is saved before the close, so the close handler already sees m_adopted set and
    // keeps the chosen language.
    m_state->adopt(species, name);
    m_state->setLanguage(m_sources.localization.currentLanguage());
    m_storage.save(*m_state);
    m_adopted = true;
    // The callback may belong to the closing window: keep a copy.
    const std::function<void()> finished = onFinished;
    if (m_window)
        m_window->close();
    if (finished)
        finished();
}

void OnboardingWindowController::closeOnboarding()
{
    if (m_window)
        m_window->close();
    m_window = nullptr;
}

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        windowClosed(qobject_cast<OnboardingView*>(watched));
    // The filter only observes; the base result lets the close go on.
    return QObject::eventFilter(watched, event);
}

void OnboardingWindowController::windowClosed(OnboardingView* view)
{
    if (!view)
        return;
    view->removeEventFilter(this);
    // Pruning deleted entries keeps the list from growing with each showing.
    m_closedWindows.removeAll(nullptr);
    m_closedWindows.append(view);
    // Example: a window opened in en, switched to another language and then dismissed goes back to
    // en.
    if (!m_adopted && m_sources.localization.currentLanguage() != m_openingLanguage)
        m_sources.localization.setCurrentLanguage(m_openingLanguage);
    // A different view that closes late leaves the current window in place.
    if (m_window == view)
        m_window = nullptr;
}
