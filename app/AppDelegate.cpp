#include "AppDelegate.h"

#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "engine/ActivityMonitor.h"
#include "graphics/atlas/TesseloAtlasEngine.h"
#include "services/HotkeyManager.h"
#include "services/MusicMonitor.h"
#include "services/NooklingURLHandler.h"
#include "services/PomodoroManager.h"
#include "window/MenuBarController.h"
#include "window/OnboardingWindowController.h"
#include "window/WindowController.h"

AppDelegate::AppDelegate()
{
    PetState::setSpeciesAtlasLoader([](PetSpecies species) { TesseloAtlasEngine::shared().loadSpeciesAtlas(species); });
}

AppDelegate::~AppDelegate()
{
    if (PetState::current() == m_petState.get())
        PetState::setCurrent(nullptr);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // 1. Accessory policy: every window of ours is a tool window, kept out of the taskbar.
    // 2-4. The one pet state, and the interface language from it.
    m_petState = StorageService::shared().load();
    PetState::setCurrent(m_petState.get());
    LocalizationManager::shared().setCurrentLanguage(m_petState->language());
    // 5.
    TesseloAtlasEngine::shared().loadSpeciesAtlas(m_petState->species());
    // 6.
    PomodoroManager::shared().onSessionCompleted = [self = QPointer<AppDelegate>(this)](qint64 minutes) {
        if (self && self->m_petState)
            self->m_petState->addFocusMinutes(minutes);
    };
    // 7-9.
    WindowController::shared().setup(*m_petState);
    MenuBarController::shared().setup(*m_petState);
    OnboardingWindowController::shared().setup(*m_petState);
    // 10.
    if (!m_petState->hasCompletedOnboarding())
        OnboardingWindowController::shared().showOnboarding([] { WindowController::shared().showPet(); });
    // 11-14.
    startBackgroundTimers();
    HotkeyManager::shared().start();
    MusicMonitor::shared().startMonitoring();
    ActivityMonitor::shared().startMonitoringAppSwitching();
    // 15. URLs from later launches arrive through the single-instance socket, wired by main().
}

void AppDelegate::startBackgroundTimers()
{
    m_decayTimer = new QTimer(this);
    m_decayTimer->setTimerType(Qt::PreciseTimer);
    m_decayTimer->setInterval(10'000);
    connect(m_decayTimer, &QTimer::timeout, this, [this] {
        if (m_petState)
            m_petState->tickDecay(10);
    });
    m_decayTimer->start();

    m_saveTimer = new QTimer(this);
    m_saveTimer->setTimerType(Qt::PreciseTimer);
    m_saveTimer->setInterval(60'000);
    connect(m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_petState)
            StorageService::shared().save(*m_petState);
    });
    m_saveTimer->start();
}

void AppDelegate::openUrls(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
        NooklingURLHandler::shared().execute(url);
}

void AppDelegate::handleURLEvent(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    NooklingURLHandler::shared().execute(url);
}

void AppDelegate::applicationWillTerminate()
{
    HotkeyManager::shared().stop();
    MusicMonitor::shared().stopMonitoring();
    ActivityMonitor::shared().stopMonitoringAppSwitching();
    if (m_decayTimer)
        m_decayTimer->stop();
    if (m_saveTimer)
        m_saveTimer->stop();
    if (m_petState)
        StorageService::shared().save(*m_petState);
}
