#include "MenuBarController.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/util/Clock.h"
#include "engine/BreathingEngine.h"
#include "engine/DailySummaryManager.h"
#include "engine/MeetingLinkOpener.h"
#include "engine/PomodoroManager.h"
#include "engine/WellnessPrompts.h"
#include "graphics/atlas/TesseloAtlasEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "platform/Appearance.h"
#include "platform/KeyPositions.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextFit.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/TextSafety.h"
#include "window/MenuRowTip.h"
#include "window/OnboardingWindowController.h"
#include "window/WindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QPalette>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace {

const QString kPaw = QStringLiteral("🐾");
// The property that keeps an item's symbol name, to draw it again in new colours.
constexpr char kSymbol[] = "nookSymbol";
const QPointF kSparklesPoint(60, 30);
constexpr qint64 kFocusMinutes = 25;
constexpr qsizetype kListedEvents = 5;
// Event titles are cut past this many average characters of the menu's font (an ordinary title shows whole).
constexpr int kTitleChars = 66;

QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

QString headerTitle(const PetState& pet, AppLanguage l)
{
    return QStringLiteral("%1 %2 (Lv. %3 %4)")
        .arg(icon(pet.species()), pet.name(), QString::number(pet.level()), L10n::title(pet.stage(), l));
}

// Shown whole numbers are truncated toward zero (73.9 shows as 73).
QString needsLine(const PetState& pet, AppLanguage l)
{
    return L10n::menuNeeds(PetState::shownNeed(pet.hunger()), PetState::shownNeed(pet.happiness()), pet.coins(), l);
}

QString focusTitle(const PomodoroManager& pomodoro, AppLanguage l)
{
    if (pomodoro.state() == PomodoroState::focusing)
        return L10n::menuFocusRunning(pomodoro.formattedTime(), l);
    return L10n::startFocus(l);
}

// An event's title on one line, cut with an ellipsis where it is longer than kTitleChars average characters of
// `font`. It is cut before its ampersands are escaped, so no escape is cut in half.
QString fittedTitle(const QString& title, const QFont& font)
{
    const QFontMetrics metrics(font);
    return metrics.elidedText(TextFit::oneLine(title), Qt::ElideRight, metrics.averageCharWidth() * kTitleChars);
}

// Where the item shows the title cut, its tooltip holds it as the panel's tooltips hold a cut text: whole, or as far
// as a few lines go.
void showWholeTitleOnHover(QAction& item, const QString& title, const QString& fitted)
{
    if (fitted != TextFit::oneLine(title))
        item.setToolTip(TextFit::wholeTextTip({title}));
}

QString calendarTitle(const std::optional<CalendarEventItem>& next, const QString& title, const QDateTime& now,
                      AppLanguage l)
{
    if (!next)
        return L10n::menuCalendar(l);
    if (next->isHappeningNow(now))
        return L10n::menuCalendarNow(title, l);
    const qint64 minutes = next->minutesUntilStart(now);
    if (minutes >= 0 && minutes <= 60)
        return L10n::menuCalendarNextIn(title, minutes, l);
    return L10n::menuCalendarNextAt(title, next->formattedStartTime(), l);
}

// Only a link the meeting-link opener accepts gets a Join item; any other shows as an event without one.
std::optional<QUrl> joinableLink(const CalendarEventItem& event)
{
    if (MeetingLinkOpener::accepts(event.meetingURL))
        return event.meetingURL;
    return std::nullopt;
}

// The menus' colours for the appearance: the application's palette where it is already that light or dark,
// else one made of the colours the HUD and the bubble use.
QPalette menuPalette(bool dark)
{
    QPalette palette = QGuiApplication::palette();
    if ((palette.color(QPalette::Window).lightnessF() < 0.5) == dark)
        return palette;
    const ColorScheme scheme = colorScheme(dark);
    const QColor window = ThemeTokens::window(scheme);
    // The text colours are see-through: what they show over the menu's face.
    const auto onWindow = [&window](QColor ink) {
        const double opacity = ink.alphaF();
        ink.setAlphaF(1);
        return ThemeTokens::mix(window, ink, opacity);
    };
    const QColor text = onWindow(ThemeTokens::primary(scheme));
    const QColor dim = onWindow(ThemeTokens::secondary(scheme));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
            palette.setColor(group, role, window);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, off ? dim : text);
        palette.setColor(group, QPalette::PlaceholderText, dim);
        palette.setColor(group, QPalette::Light, window.lighter(dark ? 160 : 110));
        palette.setColor(group, QPalette::Midlight, window.lighter(dark ? 130 : 105));
        palette.setColor(group, QPalette::Mid, window.darker(dark ? 110 : 130));
        palette.setColor(group, QPalette::Dark, window.darker(dark ? 130 : 160));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

// The application's style, with the edge of a menu's check box drawn in a mix of the text and the menu
// colours: the usual edge, a shade of the window colour, all but vanishes on the menu (on a dark one most).
class MenuStyle final : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox)
            return;
        const QPalette& palette = option->palette;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(ThemeTokens::mix(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.6));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// The item shown in `menu`, or in a submenu it holds, whose key equivalent is `key`.
QAction* itemWithKey(const QMenu& menu, const QKeySequence& key)
{
    for (QAction* item : menu.actions()) {
        if (!item->isVisible())
            continue;
        if (item->shortcut() == key)
            return item;
        if (item->menu() && item->isEnabled())
            if (QAction* found = itemWithKey(*item->menu(), key))
                return found;
    }
    return nullptr;
}

} // namespace

MenuBarController::MenuBarController(MenuBarSources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources))
{
    if (!m_sources.terminate)
        m_sources.terminate = [] { QCoreApplication::quit(); };
    if (!m_sources.chooseImageFile)
        m_sources.chooseImageFile = &MenuBarController::runImportDialog;
    if (!m_sources.isTrayAvailable)
        m_sources.isTrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
}

MenuBarController::~MenuBarController()
{
    if (m_tray)
        m_tray->hide();
}

void MenuBarController::setup(PetState& petState)
{
    m_petState = &petState;
    m_menuStyle = std::make_unique<MenuStyle>();
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("statusMenu"));
    m_menu->setStyle(m_menuStyle.get());
    m_menu->installEventFilter(this);
    // The calendar item's tip holds a long event title whole.
    m_rowTip = std::make_unique<MenuRowTip>(*m_menu);
    m_menu->setPalette(menuPalette(m_sources.appearance.isDark()));
    connect(&m_sources.appearance, &Appearance::isDarkChanged, this, &MenuBarController::applyAppearance);
    // Refilled just before it shows, so the focus time and the needs are current when opened.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        m_hasTray = m_sources.isTrayAvailable();
        buildMenu();
    });
    // Changes that came while it was open are applied once it has closed (after the chosen command ran).
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
        if (m_rebuildWhenClosed)
            scheduleRebuild();
    });

    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setIcon(QIcon(pawPixmap(64)));
    m_tray->setToolTip(QStringLiteral("Nookling"));
    m_tray->setContextMenu(m_menu.get());
    // A left click opens the same menu (the right click opens it through the tray host).
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            popUp(QCursor::pos());
    });
    m_tray->show();

    // Asking costs a round trip to the X server (and the session bus), so it is asked when the menu opens.
    m_hasTray = m_sources.isTrayAvailable();
    // Without a tray the menu opens from the pet: a click-through pet saved by a desktop with a tray would
    // leave no way to reach it.
    if (!m_hasTray && petState.isGhostMode())
        m_sources.window.setGhostMode(false);
    buildMenu();

    // Both only schedule a rebuild, so bursts (the decay changes three fields at once) give one rebuild.
    connect(&petState, &PetState::changed, this, &MenuBarController::scheduleRebuild);
    connect(&m_sources.calendar, &CalendarManager::nextEventChanged, this, &MenuBarController::scheduleRebuild);
    // The pet's right-click opens the same menu, with or without a tray (without one it is the only way).
    connect(&m_sources.window, &WindowController::contextMenuRequested, this,
            [this](QPoint globalPos) { popUp(globalPos); });
}

void MenuBarController::popUp(QPoint globalPos)
{
    if (m_menu && !m_menu->isVisible())
        m_menu->popup(globalPos);
}

void MenuBarController::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildScheduled = false;
            buildMenu();
        },
        Qt::QueuedConnection);
}

void MenuBarController::buildMenu()
{
    if (!m_petState || !m_menu)
        return;
    if (m_menu->isVisible()) {
        m_rebuildWhenClosed = true;
        return;
    }
    m_rebuildWhenClosed = false;
    clearMenu();
    fillMenu();
}

// The old items and submenus go in a later turn of the event loop: a command that rebuilds the menu runs
// inside the triggered signal of one of them.
void MenuBarController::clearMenu()
{
    if (!m_menu)
        return;
    const QList<QAction*> items = m_menu->actions();
    for (QAction* item : items) {
        m_menu->removeAction(item);
        if (QMenu* submenu = item->menu()) {
            for (QAction* subitem : submenu->actions())
                subitem->deleteLater();
            submenu->deleteLater();
        }
        item->deleteLater();
    }
}

bool MenuBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto* open = qobject_cast<QMenu*>(watched);
            open && runKeyEquivalent(*open, *static_cast<QKeyEvent*>(event)))
            return true;
    return QObject::eventFilter(watched, event);
}

// Qt matches an item's shortcut only through a widget that holds its menu, such as a menu bar; the tray's and the
// pet's menu have none. So the menu that has the keys looks for the item in the whole tree itself.
bool MenuBarController::runKeyEquivalent(QMenu& open, const QKeyEvent& press)
{
    QAction* item = m_menu ? itemWithKey(*m_menu, keyEquivalent(press)) : nullptr;
    if (!item)
        return false;
    // As for a click: a disabled item does nothing; otherwise the menus close, the innermost first, then the item
    // runs. A command that rebuilds the menu leaves the old items for a later turn.
    if (item->isEnabled()) {
        for (QMenu* menu = &open; menu; menu = qobject_cast<QMenu*>(menu->parentWidget()))
            menu->hide();
        item->activate(QAction::Trigger);
    }
    return true;
}

QKeySequence MenuBarController::keyEquivalent(const QKeyEvent& press)
{
    int key = press.key();
    Qt::KeyboardModifiers modifiers = press.modifiers() & ~Qt::KeypadModifier;
    // With Ctrl, Qt reports a key by the Latin character it has in another layout of the keyboard, if any. One
    // that still types another script stands for the key in its place on the US layout, as the global shortcuts
    // take their keys by place.
    if (modifiers.testFlag(Qt::ControlModifier) && key > 0xff && key < Qt::Key_Escape)
        if (const std::optional<Qt::Key> inItsPlace = usLayoutKey(press.nativeScanCode()))
            key = *inItsPlace;
    if (key > u' ' && key <= 0xff && !QChar(char16_t(key)).isLetter())
        modifiers &= ~Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

QString MenuBarController::literalMenuText(const QString& text)
{
    return escapeAmpersands(TextFit::oneLine(text));
}

QIcon MenuBarController::symbolIcon(const QString& name)
{
    auto it = m_icons.find(name);
    if (it == m_icons.end()) {
        QIcon icon;
        if (!Symbols::filePath(name).isEmpty()) {
            // In the menu's text colour, at the menu's icon size and twice that for dense screens.
            const QColor ink = m_menu->palette().color(QPalette::Active, QPalette::Text);
            for (int size : {16, 32}) {
                QPixmap pixmap(size, size);
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                painter.setRenderHint(QPainter::Antialiasing);
                Symbols::paint(painter, name, QRectF(0, 0, size, size), ink);
                painter.end();
                icon.addPixmap(pixmap);
            }
        }
        it = m_icons.insert(name, icon);
    }
    return *it;
}

void MenuBarController::applyAppearance()
{
    if (!m_menu)
        return;
    const QPalette palette = menuPalette(m_sources.appearance.isDark());
    m_menu->setPalette(palette);
    m_icons.clear();
    // Windows of their own, the submenus do not take it from the menu. The symbols are drawn again in the
    // new colours at once, also in a menu that is open.
    QList<QMenu*> menus = m_menu->findChildren<QMenu*>();
    menus.prepend(m_menu.get());
    for (QMenu* menu : menus) {
        menu->setPalette(palette);
        for (QAction* item : menu->actions())
            if (const QString symbol = item->property(kSymbol).toString(); !symbol.isEmpty())
                item->setIcon(symbolIcon(symbol));
    }
}

QAction* MenuBarController::addItem(QMenu& menu, const QString& title, const QString& name, Command command,
                                    const QString& symbol, const QKeySequence& key)
{
    auto* item = new QAction(literalMenuText(title), &menu);
    item->setObjectName(name);
    if (!symbol.isEmpty()) {
        item->setIcon(symbolIcon(symbol));
        item->setProperty(kSymbol, symbol);
    }
    if (!key.isEmpty())
        item->setShortcut(key);
    connect(item, &QAction::triggered, this, [this, item, command] { (this->*command)(item); });
    menu.addAction(item);
    return item;
}

QAction* MenuBarController::addInfo(QMenu& menu, const QString& title)
{
    auto* item = new QAction(literalMenuText(title), &menu);
    item->setEnabled(false);
    menu.addAction(item);
    return item;
}

QMenu* MenuBarController::addSubmenu(QMenu& menu, const QString& title, const QString& symbol)
{
    auto* submenu = new QMenu(literalMenuText(title), &menu);
    submenu->setStyle(m_menuStyle.get());
    submenu->setPalette(m_menu->palette());
    submenu->installEventFilter(this);
    if (!symbol.isEmpty()) {
        submenu->setIcon(symbolIcon(symbol));
        submenu->menuAction()->setProperty(kSymbol, symbol);
    }
    return submenu;
}

void MenuBarController::fillMenu()
{
    const AppLanguage l = m_petState->language();
    QMenu& menu = *m_menu;
    addHeaderSection(menu, l);
    menu.addSeparator();
    addWindowSection(menu, l);
    menu.addSeparator();
    addActivitySection(menu, l);
    menu.addSeparator();
    addPuppetSection(menu, l);
    menu.addSeparator();
    addSettingsSection(menu, l);
    menu.addSeparator();
    addItem(menu, L10n::menuQuit(l), QStringLiteral("quitApp"), &MenuBarController::quitApp, QStringLiteral("power"),
            ctrl(Qt::Key_Q));
}

// The pet's name, level and needs.
void MenuBarController::addHeaderSection(QMenu& menu, AppLanguage l)
{
    const PetState& pet = *m_petState;
    addInfo(menu, headerTitle(pet, l))->setObjectName(QStringLiteral("header"));
    addInfo(menu, needsLine(pet, l))->setObjectName(QStringLiteral("needs"));
}

// Summoning the pet and click-through.
void MenuBarController::addWindowSection(QMenu& menu, AppLanguage l)
{
    const bool ghost = m_petState->isGhostMode();
    addItem(menu, L10n::menuSummon(l), QStringLiteral("summonClicked"), &MenuBarController::summonClicked,
            QStringLiteral("location.fill"), ctrl(Qt::Key_S));
    QAction* item = addItem(menu, L10n::menuGhostToggle(ghost, l), QStringLiteral("toggleGhostMode"),
                            &MenuBarController::toggleGhostMode,
                            QStringLiteral("cursorarrow.and.square.on.square.dashed"), ctrl(Qt::Key_G));
    item->setCheckable(true);
    item->setChecked(ghost);
    // Without a tray the menu opens from the pet itself, which click-through would put out of reach.
    item->setEnabled(ghost || m_hasTray);
}

// The focus timer, the calendar, the wellness prompts, the wrap-up and adoption.
void MenuBarController::addActivitySection(QMenu& menu, AppLanguage l)
{
    addItem(menu, focusTitle(m_sources.pomodoro, l), QStringLiteral("togglePomodoro"),
            &MenuBarController::togglePomodoro, QStringLiteral("timer"), ctrl(Qt::Key_F));
    addCalendarMenu(menu, l);
    addWellnessMenu(menu, l);
    addItem(menu, L10n::menuWrapUp(l), QStringLiteral("triggerWrapUpClicked"), &MenuBarController::triggerWrapUpClicked,
            QStringLiteral("chart.bar.doc.horizontal.fill"), ctrl(Qt::Key_W));
    addItem(menu, L10n::adoptNewPetMenu(l), QStringLiteral("showOnboardingClicked"),
            &MenuBarController::showOnboardingClicked, QStringLiteral("pawprint.fill"), ctrl(Qt::Key_N));
}

void MenuBarController::addCalendarMenu(QMenu& menu, AppLanguage l)
{
    const CalendarManager& calendar = m_sources.calendar;
    const QFont font = m_menu->font();
    const std::optional<CalendarEventItem>& next = calendar.nextEvent();
    const QString nextTitle = next ? fittedTitle(next->title, font) : QString();
    QMenu* calendarMenu = addSubmenu(menu, calendarTitle(next, nextTitle, m_sources.clock.now(), l),
                                     QStringLiteral("calendar.badge.clock"));
    calendarMenu->setObjectName(QStringLiteral("calendarMenu"));
    calendarMenu->setToolTipsVisible(true);
    // Qt shows no tooltip over an item whose submenu is open, nor any as the keys reach an item: where the
    // item shows the title cut, the row tip holds it whole while the item is the active one.
    if (next && nextTitle != TextFit::oneLine(next->title))
        MenuRowTip::setText(*calendarMenu->menuAction(), TextFit::oneLine(next->title));
    m_rowTip->follow(*calendarMenu);
    if (calendar.isAuthorized()) {
        const QList<CalendarEventItem>& events = calendar.upcomingEvents();
        if (events.isEmpty())
            addInfo(*calendarMenu, L10n::menuNoEventsToday(l));
        for (const CalendarEventItem& event : events.first(std::min(events.size(), kListedEvents))) {
            const QString title = fittedTitle(event.title, font);
            const QString text = event.formattedStartTime() + QStringLiteral(" — ") + title;
            QAction* item = nullptr;
            if (const std::optional<QUrl> link = joinableLink(event)) {
                item = addItem(*calendarMenu, L10n::menuJoinEvent(text), QStringLiteral("openMeetingURLClicked"),
                               &MenuBarController::openMeetingURLClicked);
                item->setData(*link);
            } else {
                item = addInfo(*calendarMenu, text);
            }
            showWholeTitleOnHover(*item, event.title, title);
        }
    } else {
        addItem(*calendarMenu, L10n::menuConnectCalendar(l), QStringLiteral("connectCalendarClicked"),
                &MenuBarController::connectCalendarClicked);
    }
    calendarMenu->addSeparator();
    addItem(*calendarMenu, L10n::menuRefreshCalendar(l), QStringLiteral("refreshCalendarClicked"),
            &MenuBarController::refreshCalendarClicked);
    menu.addMenu(calendarMenu);
}

void MenuBarController::addWellnessMenu(QMenu& menu, AppLanguage l)
{
    QMenu* wellness = addSubmenu(menu, L10n::menuWellness(l), QStringLiteral("heart.text.square.fill"));
    wellness->setObjectName(QStringLiteral("wellnessMenu"));
    addItem(*wellness, L10n::menuStandUp(l), QStringLiteral("triggerStandUpClicked"),
            &MenuBarController::triggerStandUpClicked, QStringLiteral("figure.stand"));
    addItem(*wellness, L10n::menuEyeRest(l), QStringLiteral("triggerEyeRestClicked"),
            &MenuBarController::triggerEyeRestClicked, QStringLiteral("eye.fill"));
    addItem(*wellness, L10n::menuPosture(l), QStringLiteral("triggerPostureClicked"),
            &MenuBarController::triggerPostureClicked, QStringLiteral("figure.walk"));
    addItem(*wellness, L10n::menuWristRelief(l), QStringLiteral("triggerWristClicked"),
            &MenuBarController::triggerWristClicked, QStringLiteral("hand.raised.fill"));
    addItem(*wellness, L10n::menuHydration(l), QStringLiteral("triggerHydrationClicked"),
            &MenuBarController::triggerHydrationClicked, QStringLiteral("drop.fill"), ctrl(Qt::Key_R));
    addItem(*wellness, L10n::menuBoxBreathing(l), QStringLiteral("triggerBreathingClicked"),
            &MenuBarController::triggerBreathingClicked, QStringLiteral("wind"), ctrl(Qt::Key_B));
    menu.addMenu(wellness);
}

// The puppet species, with no check mark (the current one included), and image import.
void MenuBarController::addPuppetSection(QMenu& menu, AppLanguage l)
{
    QMenu* puppets = addSubmenu(menu, L10n::menuPuppetSubmenu(l), QStringLiteral("sparkles"));
    puppets->setObjectName(QStringLiteral("puppetMenu"));
    int digit = 0;
    for (PetSpecies species : kAllPetSpecies) {
        QAction* item =
            addItem(*puppets, QStringLiteral("%1 %2 (60FPS)").arg(icon(species), L10n::displayName(species, l)),
                    QStringLiteral("selectSpeciesClicked"), &MenuBarController::selectSpeciesClicked, {},
                    ctrl(Qt::Key(Qt::Key_1 + digit++)));
        item->setData(rawValue(species));
    }
    puppets->addSeparator();
    addItem(*puppets, L10n::menuImportSheet(l), QStringLiteral("importCustomPetClicked"),
            &MenuBarController::importCustomPetClicked, QStringLiteral("plus.square.fill"), ctrl(Qt::Key_I));
    menu.addMenu(puppets);
}

// The language and the two preferences.
void MenuBarController::addSettingsSection(QMenu& menu, AppLanguage l)
{
    QMenu* languages = addSubmenu(menu, L10n::languageSettingTitle(l), QStringLiteral("globe"));
    languages->setObjectName(QStringLiteral("languageMenu"));
    for (AppLanguage language : kAllAppLanguages) {
        QAction* item = addItem(*languages, flag(language) + u' ' + displayName(language),
                                QStringLiteral("selectLanguageClicked"), &MenuBarController::selectLanguageClicked);
        item->setData(rawValue(language));
        item->setCheckable(true);
        item->setChecked(language == l);
    }
    menu.addMenu(languages);

    QMenu* preferences = addSubmenu(menu, L10n::menuPreferences(l), QStringLiteral("gearshape"));
    preferences->setObjectName(QStringLiteral("preferencesMenu"));
    QAction* login = addItem(*preferences, L10n::launchAtLoginTitle(l), QStringLiteral("toggleLaunchAtLogin"),
                             &MenuBarController::toggleLaunchAtLogin);
    login->setCheckable(true);
    login->setChecked(m_sources.launchAtLogin.isEnabled());
    QAction* sound = addItem(*preferences, L10n::menuSoundEffects(l), QStringLiteral("toggleSound"),
                             &MenuBarController::toggleSound);
    sound->setCheckable(true);
    sound->setChecked(m_petState->isSoundEnabled());
    menu.addMenu(preferences);
}

// --- commands ---

void MenuBarController::summonClicked(QAction*)
{
    m_sources.window.summonToCursor();
}

void MenuBarController::toggleGhostMode(QAction*)
{
    if (m_petState)
        m_sources.window.setGhostMode(!m_petState->isGhostMode());
}

void MenuBarController::togglePomodoro(QAction*)
{
    if (m_sources.pomodoro.state() == PomodoroState::focusing)
        m_sources.pomodoro.pauseOrStop();
    else
        m_sources.pomodoro.startFocus(kFocusMinutes);
}

void MenuBarController::openMeetingURLClicked(QAction* item)
{
    const QVariant data = item->data();
    if (data.metaType() != QMetaType::fromType<QUrl>())
        return;
    // Checked again when chosen: the opener takes only a meeting link.
    m_sources.meetingLinks.open(data.toUrl());
}

void MenuBarController::connectCalendarClicked(QAction*)
{
    m_sources.calendar.requestCalendarAccess();
}

void MenuBarController::refreshCalendarClicked(QAction*)
{
    m_sources.calendar.refreshCalendarEvents();
}

void MenuBarController::triggerStandUpClicked(QAction*)
{
    m_sources.wellnessPrompts.triggerStandUpReminder(true);
}

void MenuBarController::triggerEyeRestClicked(QAction*)
{
    m_sources.wellnessPrompts.triggerEyeRestReminder(true);
}

void MenuBarController::triggerPostureClicked(QAction*)
{
    m_sources.wellnessPrompts.triggerPostureReminder(true);
}

void MenuBarController::triggerWristClicked(QAction*)
{
    m_sources.wellnessPrompts.triggerWristReliefReminder(true);
}

void MenuBarController::triggerHydrationClicked(QAction*)
{
    m_sources.wellnessPrompts.triggerHydrationReminder(true);
}

void MenuBarController::triggerBreathingClicked(QAction*)
{
    m_sources.window.showHUD();
    m_sources.hud.setSelectedTab(HUDTab::focus);
    m_sources.hud.setIsShowingBreathingOverlay(true);
    m_sources.breathing.start();
}

void MenuBarController::triggerWrapUpClicked(QAction*)
{
    m_sources.dailySummary.triggerWrapUpDialogue();
}

void MenuBarController::showOnboardingClicked(QAction*)
{
    m_sources.onboarding.showOnboarding([window = &m_sources.window] { window->showPet(); });
}

void MenuBarController::selectSpeciesClicked(QAction* item)
{
    const QVariant data = item->data();
    if (data.metaType() != QMetaType::fromType<QString>())
        return;
    const std::optional<PetSpecies> species = petSpeciesFromRawValue(data.toString());
    if (!species)
        return;
    if (m_petState)
        m_petState->setSpecies(*species);
    // The chosen puppet is drawn, also in place of an imported sheet.
    m_sources.atlas.unloadAtlas();
    m_sources.particles.emitSparkles(kSparklesPoint);
}

// The dialog runs an event loop of its own, where the menu is rebuilt when the pet changes and its old items
// and submenus are deleted. It runs in a later turn, once the menu that fired the item has finished with it.
void MenuBarController::importCustomPetClicked(QAction*)
{
    QMetaObject::invokeMethod(this, &MenuBarController::importCustomPet, Qt::QueuedConnection);
}

void MenuBarController::importCustomPet()
{
    const QString path = m_sources.chooseImageFile();
    if (path.isEmpty())
        return;
    // Decoded off the main thread. An unreadable file changes nothing and is not reported.
    m_sources.atlas.loadAtlasInBackground(path, importedPetName(path), true);
}

void MenuBarController::selectLanguageClicked(QAction* item)
{
    const QVariant data = item->data();
    if (data.metaType() != QMetaType::fromType<QString>() || !m_petState)
        return;
    const std::optional<AppLanguage> language = appLanguageFromRawValue(data.toString());
    if (!language)
        return;
    m_petState->setLanguage(*language);
    m_sources.storage.save(*m_petState);
    buildMenu();
}

void MenuBarController::toggleLaunchAtLogin(QAction*)
{
    m_sources.launchAtLogin.setLaunchAtLogin(!m_sources.launchAtLogin.isEnabled());
    buildMenu();
}

void MenuBarController::toggleSound(QAction*)
{
    if (!m_petState)
        return;
    m_petState->setIsSoundEnabled(!m_petState->isSoundEnabled());
    m_sources.storage.save(*m_petState);
    buildMenu();
}

void MenuBarController::quitApp(QAction*)
{
    if (m_petState)
        m_sources.storage.save(*m_petState);
    m_sources.terminate();
}

// --- helpers ---

QString MenuBarController::importedPetName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // A leading dot starts the name, not a suffix.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QPixmap MenuBarController::pawPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(int(size * 0.8));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, kPaw);
    return pixmap;
}

QString MenuBarController::runImportDialog()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(L10n::importDialogFilter(patterns.join(u' ')));
    dialog.setLabelText(QFileDialog::Accept, L10n::importDialogAccept());
    dialog.setWindowTitle(L10n::importDialogTitle());
    // It has no parent window to come up over: bring it forward.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
