#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/PetSpecies.h"
#include "ui/onboarding/OnboardingView.h"

#include <QObject>
#include <QList>
#include <QPointer>

#include <functional>

class CompositorWatcher;
class PetState;
class ScreenGeometry;
class StorageService;

// Owns the one onboarding window: builds it on request, centred on the primary screen, and turns what the
// screen asks for into effects. An adoption writes the species, the name and the shown language into the
// pet state, saves it, closes the window and then runs the caller's finishing callback; a dismissal (the
// screen's close button or the window manager's) closes the window, saves nothing and puts back the
// interface language the window opened with. The window follows the compositor: translucent while one runs,
// opaque and cut to its card otherwise. Main thread only.
class OnboardingWindowController : public QObject
{
    Q_OBJECT
public:
    // Every collaborator must outlive the controller.
    OnboardingWindowController(const OnboardingSources& sources, StorageService& storage, ScreenGeometry& screen,
                               CompositorWatcher& compositor, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // The application's pet state; requests before this are ignored.
    void setup(PetState& state);
    // Shows the window: raises the open one, or builds a new one whose screen starts on the cat named
    // "Milo" in the pet state's language. `onFinished` runs after an adoption, once the window has closed.
    void showOnboarding(std::function<void()> onFinished);
    // Closes the open window, if any, as a dismissal.
    void closeOnboarding();

    // The open window; null when none is open.
    OnboardingView* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adopt(PetSpecies species, const QString& name, const std::function<void()>& onFinished);
    void windowClosed(OnboardingView* view);

    OnboardingSources m_sources;
    StorageService& m_storage;
    ScreenGeometry& m_screen;
    CompositorWatcher& m_compositor;
    PetState* m_state = nullptr;
    QPointer<OnboardingView> m_window;
    // Closed windows wait for the event loop to delete them; whatever is left goes with the controller.
    QList<QPointer<OnboardingView>> m_closedWindows;
    AppLanguage m_openingLanguage = AppLanguage::en;
    bool m_adopted = false;
};
