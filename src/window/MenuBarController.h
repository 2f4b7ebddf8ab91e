#pragma once

#include "core/models/AppLanguage.h"

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Appearance;
class BreathingEngine;
class CalendarManager;
class Clock;
class DailySummaryManager;
class HUDViewModel;
class LaunchAtLoginManager;
class MeetingLinkOpener;
class MenuRowTip;
class OnboardingWindowController;
class ParticleManager;
class PetState;
class PomodoroManager;
class QAction;
class QKeyEvent;
class QMenu;
class QStyle;
class QSystemTrayIcon;
class StorageService;
class TesseloAtlasEngine;
class WellnessPrompts;
class WindowController;

// What the menu reads and what its commands drive. Every reference must outlive the controller.
struct MenuBarSources
{
    WindowController& window;
    HUDViewModel& hud;
    PomodoroManager& pomodoro;
    BreathingEngine& breathing;
    WellnessPrompts& wellnessPrompts;
    DailySummaryManager& dailySummary;
    CalendarManager& calendar;
    LaunchAtLoginManager& launchAtLogin;
    OnboardingWindowController& onboarding;
    TesseloAtlasEngine& atlas;
    ParticleManager& particles;
    StorageService& storage;
    MeetingLinkOpener& meetingLinks;
    const Clock& clock;
    // Light or dark, as the HUD and the bubble are.
    const Appearance& appearance;
    // Ends the application; its termination path follows (the default quits Qt's event loop).
    std::function<void()> terminate = {};
    // Asks the user for one image file; empty when cancelled (the default runs the import file dialog). Called
    // from the event loop, never inside a menu's dispatch: it may run an event loop of its own.
    std::function<QString()> chooseImageFile = {};
    // Whether the desktop has a tray to hold the paw (the default asks Qt).
    std::function<bool()> isTrayAvailable = {};
};

// The paw in the tray and its menu: a header with the pet's name, level and needs, the window commands, the
// focus timer, the calendar with meeting join, the wellness prompts and breathing, the wrap-up, adoption,
// the puppet species and image import, the language, two preferences and quitting. One menu is kept and
// refilled from the current state (in a later turn of the event loop after any change of the pet state or
// the next event, coalesced, and each time it is about to show), never while it is open. A left click on
// the paw opens the same menu; where the desktop has no tray, a right-click on the pet does. While it is open,
// the key equivalents its items show run them; closed, they do nothing. Main thread only. The menu is light
// or dark as the desktop's appearance is, and turns with it.
class MenuBarController : public QObject
{
    Q_OBJECT
public:
    explicit MenuBarController(MenuBarSources sources, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Once at launch, after the window controller's setup: keeps the pet state, puts the paw in the tray,
    // builds the menu and follows the pet state and the calendar from then on.
    void setup(PetState& petState);

    // Refills the menu from the current state; while the menu is open, once it has closed. Nothing before
    // setup.
    void buildMenu();

    // The one menu; null before setup.
    QMenu* menu() const { return m_menu.get(); }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    // Whether the desktop had a tray when last asked (at setup and whenever the menu opens).
    bool hasTray() const { return m_hasTray; }
    // Opens the menu at a global position (the pet's right-click without a tray, or a click on the paw).
    void popUp(QPoint globalPos);

    // Outside text as a menu item shows it: `&` literal (not a mnemonic), tabs and line breaks as blanks.
    static QString literalMenuText(const QString& text);
    // The name an imported image gives the pet: the file name without its last dot-suffix.
    static QString importedPetName(const QString& path);
    // The paw drawn with the colour emoji font, `size` pixels square.
    static QPixmap pawPixmap(int size);
    // The import file dialog: one existing image file of a type Qt can read; empty when cancelled.
    static QString runImportDialog();
    // The key equivalent a key press stands for, as an item shows it: the key with the modifiers held, less the
    // keypad's, and less a Shift that typed the character (Qt reports a digit or a sign as Shift made it, a
    // letter alike with Shift and without). With Ctrl, a key of a non-Latin layout stands for the Latin key in
    // its place: the one another layout of the keyboard has there, as for Qt's shortcuts, else the US layout's.
    static QKeySequence keyEquivalent(const QKeyEvent& press);

protected:
    // The open menu's keys: a key equivalent any of its items shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRebuild();
    void clearMenu();
    // One function per section of the menu, in menu order; separators go between sections.
    void fillMenu();
    void addHeaderSection(QMenu& menu, AppLanguage l);
    void addWindowSection(QMenu& menu, AppLanguage l);
    void addActivitySection(QMenu& menu, AppLanguage l);
    void addCalendarMenu(QMenu& menu, AppLanguage l);
    void addWellnessMenu(QMenu& menu, AppLanguage l);
    void addPuppetSection(QMenu& menu, AppLanguage l);
    void addSettingsSection(QMenu& menu, AppLanguage l);
    using Command = void (MenuBarController::*)(QAction* item);
    // An item titled with `title` shown literally, named after its command (objectName) and running it.
    QAction* addItem(QMenu& menu, const QString& title, const QString& name, Command command,
                     const QString& symbol = {}, const QKeySequence& key = {});
    // A disabled item without a command.
    QAction* addInfo(QMenu& menu, const QString& title);
    QMenu* addSubmenu(QMenu& menu, const QString& title, const QString& symbol);
    QIcon symbolIcon(const QString& name);
    // Colours the menu and its submenus for the appearance, and redraws its symbols in them.
    void applyAppearance();
    // Runs the item whose key equivalent `press` is, from `open` (the menu or a submenu that has the keys); false
    // when no item shows that key.
    bool runKeyEquivalent(QMenu& open, const QKeyEvent& press);

    // The commands, one per menu item.
    void summonClicked(QAction*);
    void toggleGhostMode(QAction*);
    void togglePomodoro(QAction*);
    void openMeetingURLClicked(QAction* item);
    void connectCalendarClicked(QAction*);
    void refreshCalendarClicked(QAction*);
    void triggerBreathingClicked(QAction*);
    void showOnboardingClicked(QAction*);
    void selectSpeciesClicked(QAction* item);
    void importCustomPetClicked(QAction*);
    // Asks for a picture and reads it in the background.
    void importCustomPet();
    void selectLanguageClicked(QAction* item);
    void triggerStandUpClicked(QAction*);
    void triggerEyeRestClicked(QAction*);
    void triggerPostureClicked(QAction*);
    void triggerWristClicked(QAction*);
    void triggerHydrationClicked(QAction*);
    void triggerWrapUpClicked(QAction*);
    void toggleLaunchAtLogin(QAction*);
    void toggleSound(QAction*);
    void quitApp(QAction*);

    MenuBarSources m_sources;
    QPointer<PetState> m_petState;
    // The menus' style; it outlives them.
    std::unique_ptr<QStyle> m_menuStyle;
    std::unique_ptr<QMenu> m_menu;
    // Shows the whole title of the calendar item while it is active; goes before the menu it follows.
    std::unique_ptr<MenuRowTip> m_rowTip;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QHash<QString, QIcon> m_icons;
    // Whether the desktop had a tray when last asked.
    bool m_hasTray = false;
    bool m_rebuildScheduled = false;
    bool m_rebuildWhenClosed = false;
};
