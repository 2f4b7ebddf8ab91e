/*
 * Builds and drives the HUD's Settings page. The constructor lays out a column of rows, and each
 * builder stores the widgets it makes in the page's arrays and fields; it then connects the pet,
 * calendar and login-item announcements to sync. sync is the one place that pushes every setting's
 * current value into the switches, the test and note icons and the language selection. Clicks
 * never change a switch's look directly: flip or the language handlers change the setting, and
 * sync then shows the result. restyle recolours and retranslates from the shared look, while the
 * name field mirrors the view model's name input, and saving, Escape and focus loss each end the
 * typing.
 */
#include "SettingsTabView.h"

#include "core/localization/L10n.h"
#include "core/localization/L10nSettingsRows.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "platform/Appearance.h"
#include "services/CalendarManager.h"
#include "services/LaunchAtLoginManager.h"
#include "services/SoundFXManager.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/NameValidator.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"
#include "ui/theme/TextFit.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using ThemeTokens::mix;
using ThemeTokens::Weight;
using ThemeTokens::withOpacity;
using WidgetKit::label;
using WidgetKit::setTextColor;

namespace {

// Every switch gets this size, and the painter derives the knob from it. On an 18-high, 32-wide
// rect the knob is 18 - 4 = 14 across and travels 32 - 14 - 4 = 14 pixels between off and on.
constexpr QSize kSwitchSize(32, 18);

// Gives the position of `language` in kAllAppLanguages, which is also its button's index and the
// selection spring's target. A language not in the list falls back to 0, the first button.
int languageIndex(AppLanguage language)
{
    const auto found = std::find(kAllAppLanguages.begin(), kAllAppLanguages.end(), language);
    return found == kAllAppLanguages.end() ? 0 : int(found - kAllAppLanguages.begin());
}

// Only tabs and Unicode space separators count, so a no-break space is cut. Line breaks are not
// Separator_Space, so they stay.
bool isTrimmed(QChar c)
{
    return c == QChar::Tabulation || c.category() == QChar::Separator_Space;
}

} // namespace

// The knob is a spring value from 0 (off, left) to 1 (on, right). Starting it at 0 matches m_on's
// default of false.
SettingsSwitch::SettingsSwitch(const ColorScheme* scheme, QWidget* parent)
    : PaintedButton(parent), m_knob(new SpringAnimation(0.25, 0.8, this)), m_scheme(scheme)
{
    setFixedSize(kSwitchSize);
    m_knob->jumpTo(0.0);
    // Each step of the spring repaints the switch, so the knob and the capsule colour move
    // together.
    connect(m_knob, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setLabelPainter([this](QPainter& p, const QRectF& r) {
        if (!isEnabled())
            p.setOpacity(0.4);
        // Clamping keeps any overshoot of the spring from pushing the knob outside the capsule or
        // the colour mix past off or on.
        const double k = std::clamp(m_knob->value().toDouble(), 0.0, 1.0);
        const QColor off = withOpacity(ThemeTokens::primary(*m_scheme), 0.16);
        const QColor on = ThemeTokens::accent();
        fillCapsule(p, r, mix(off, on, k));
        const double side = r.height() - 4;
        // The knob is inset 2 pixels on every side. With k = 0.5 on a 32x18 rect, its left edge is
        // at 2 + 14 * 0.5 = 9.
        const QRectF knob(r.left() + 2 + (r.width() - side - 4) * k, r.top() + 2, side, side);
        p.setPen(QPen(withOpacity(Qt::black, 0.12), 0.5));
        p.setBrush(Qt::white);
        p.drawEllipse(knob);
    });
}

void SettingsSwitch::setOn(bool on)
{
    // The description is set before the early return, so a sync after a language change rewords it
    // even when the state is unchanged.
    setAccessibleDescription(on ? L10n::switchOn() : L10n::switchOff());
    if (on == m_on)
        return;
    m_on = on;
    // A hidden switch jumps straight to its place, so the page never opens with a knob still
    // sliding from an old state.
    if (isVisible())
        m_knob->animateTo(on ? 1.0 : 0.0);
    else
        m_knob->jumpTo(on ? 1.0 : 0.0);
}

// m_monitoringSeen starts at the current monitoring state, so alerts already on when the page is
// built do not count as being turned on by the handler below.
SettingsTabView::SettingsTabView(SettingsTabSources sources, const HUDLook& look, QWidget* parent)
    : HUDPage(look, parent), m_sources(std::move(sources)), m_monitoringSeen(m_sources.calendar.isMonitoringEnabled()),
      m_languageSelection(new SpringAnimation(0.25, 0.75, this))
{
    // The spring starts at the pet's language without animating. sync animates only when this
    // index later changes.
    m_selectedLanguage = languageIndex(m_sources.pet.language());
    m_languageSelection->jumpTo(double(m_selectedLanguage));
    setObjectName(QStringLiteral("settingsTab"));
    setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(10);
    column->addWidget(buildLanguageRow());
    column->addWidget(divider());
    column->addWidget(buildNameRow());
    // The names follow SwitchRow's order, one per row. buildSwitchRow also derives the Title and
    // Subtitle label names from them.
    const std::array<const char*, switchCount> names{"settingsGhostSwitch",     "settingsCalendarSwitch",
                                                     "settingsLoginSwitch",     "settingsSoundSwitch",
                                                     "settingsShortcutsSwitch", "settingsMusicSwitch"};
    // A divider goes before each switch row. With the one after the loop, every row is separated,
    // including the name row and the adopt button.
    for (int row = 0; row < switchCount; ++row) {
        column->addWidget(divider());
        column->addWidget(buildSwitchRow(SwitchRow(row), names[row]));
    }
    column->addWidget(divider());
    column->addWidget(buildAdoptButton());

    PetState& pet = m_sources.pet;
    // Each of these announcements, like the language, calendar and login-item ones below, runs the
    // whole of sync, which rereads every setting rather than only the one that changed.
    for (auto flag : {&PetState::isGhostModeChanged, &PetState::isSoundEnabledChanged,
                      &PetState::isGlobalHotkeysEnabledChanged, &PetState::isMusicReactionEnabledChanged})
        connect(&pet, flag, this, &SettingsTabView::sync);
    connect(&pet, &PetState::languageChanged, this, &SettingsTabView::sync);
    connect(&m_sources.calendar, &CalendarManager::changed, this, &SettingsTabView::sync);
    connect(&m_sources.launchAtLogin, &LaunchAtLoginManager::changed, this, &SettingsTabView::sync);
    // Turning the alerts on, from here or anywhere else, asks for calendar access when it is missing.
    connect(&m_sources.calendar, &CalendarManager::isMonitoringEnabledChanged, this, [this](bool enabled) {
        // Only a change from off to on counts, so repeated true announcements and turning alerts
        // off never ask for access.
        const bool turnedOn = enabled && !m_monitoringSeen;
        m_monitoringSeen = enabled;
        if (turnedOn && !m_sources.calendar.isAuthorized())
            m_sources.calendar.requestCalendarAccess();
    });
    // The view model holds the name being typed, and the field only shows it.
    connect(&m_sources.hud, &HUDViewModel::petNameInputChanged, this, &SettingsTabView::showNameInput);

    // The connections above fire only on later changes, so the field, colours, texts and switches
    // are filled once here. This must come after the rows are built, because sync uses m_soundTest
    // and m_musicNote.
    showNameInput(m_sources.hud.petNameInput());
    restyle();
    sync();
}

void SettingsTabView::restyle()
{
    applyColors();
    updateTexts();
}

// With no callback given, the page assumes a tray exists. Otherwise the callback is asked on every
// call, so the answer is never stale.
bool SettingsTabView::hasTray() const
{
    return !m_sources.hasTray || m_sources.hasTray();
}

void SettingsTabView::showEvent(QShowEvent* event)
{
    // A tray may have come or gone since the last look.
    sync();
    QWidget::showEvent(event);
}

QString SettingsTabView::trimmedName(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QWidget* SettingsTabView::divider()
{
    // Each divider is a 1-pixel line across the row's centre, in the primary colour at 0.25 * 0.4
    // = 10% opacity. It reads m_look when painting, so a scheme change needs only a repaint.
    auto* line = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            p.fillRect(QRectF(r.left(), r.center().y() - 0.5, r.width(), 1),
                       withOpacity(ThemeTokens::primary(m_look.scheme), 0.25 * 0.4));
        },
        this);
    line->setFixedHeight(1);
    m_dividers.append(line);
    return line;
}

QWidget* SettingsTabView::buildLanguageRow()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_languageTitle = label(QStringLiteral("settingsLanguageTitle"), ThemeTokens::titleFont(11, Weight::semibold), box);
    column->addWidget(m_languageTitle);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // There is one expanding button per language, each with stretch 1, so they share the row width
    // equally. Index i ties each button to the selection spring.
    for (std::size_t i = 0; i < kAllAppLanguages.size(); ++i) {
        const AppLanguage language = kAllAppLanguages[i];
        auto* button = new TactileButton(box);
        button->setObjectName(QStringLiteral("settingsLanguage_") + rawValue(language));
        const QFont selectedFont = ThemeTokens::titleFont(10.5, Weight::bold);
        // The height comes from the bold 10.5 font, the heaviest the name is drawn in, plus 12.
        // This way the selected look never needs more room than the button has.
        button->setFixedHeight(int(std::ceil(QFontMetricsF(selectedFont).height())) + 12);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setLabelText(displayName(language));
        button->setLabelPainter([this, language, button, i](QPainter& p, const QRectF& r) {
            const bool dark = m_look.scheme == ColorScheme::dark;
            // How selected the button looks, as the selection springs from one button to the other.
            const double amount =
                std::clamp(1 - std::abs(m_languageSelection->value().toDouble() - double(i)), 0.0, 1.0);
            // Past the halfway point, a button takes the bold font and the white stroke. With the
            // spring at 0.3, button 0 has amount 0.7 and is selected, and button 1 has 0.3 and is
            // not.
            const bool selected = amount > 0.5;
            const QColor primary = ThemeTokens::primary(m_look.scheme);
            p.setPen(Qt::NoPen);
            p.setBrush(mix(withOpacity(primary, dark ? 0.05 : 0.08),
                           withOpacity(ThemeTokens::accent(), dark ? 0.85 : 0.9), amount));
            p.drawPath(glassShape(r, 7));
            if (selected)
                strokeInside(p, r, 7, withOpacity(Qt::white, 0.4), 0.8);
            else
                strokeInside(p, r, 7, ThemeTokens::specularGradient(r, m_look.scheme), 0.8);
            const QString flagText = flag(language);
            const QFont flagFont = ThemeTokens::fontForText(flagText, ThemeTokens::bodyFont(12));
            const QFont nameFont = ThemeTokens::titleFont(10.5, selected ? Weight::bold : Weight::medium);
            const double flagWidth = QFontMetricsF(flagFont).horizontalAdvance(flagText);
            const QFontMetricsF nameMetrics(nameFont);
            // The name gets what remains after the flag, the 5-pixel gap and 4 pixels of margin on
            // each side, and is elided to fit. Flag, gap and name are then centred together as one
            // block.
            const double nameWidth =
                std::min(nameMetrics.horizontalAdvance(button->labelText()), r.width() - flagWidth - 5 - 8);
            const double left = r.center().x() - (flagWidth + 5 + nameWidth) / 2;
            p.setFont(flagFont);
            p.setPen(primary);
            p.drawText(QRectF(left, r.top(), flagWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, flagText);
            p.setFont(nameFont);
            p.setPen(mix(primary, Qt::white, amount));
            p.drawText(QRectF(left + flagWidth + 5, r.top(), nameWidth + 1, r.height()),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       TextFit::elided(nameMetrics, button->labelText(), nameWidth + 1));
        });
        // A click only sets and saves the language. The selection moves when languageChanged
        // reaches sync.
        connect(button, &QAbstractButton::clicked, this, [this, language] {
            m_sources.pet.setLanguage(language);
            m_sources.storage.save(m_sources.pet);
        });
        m_languageButtons[i] = button;
        // Every button repaints at each step of the spring, so both sides of a change fade
        // together.
        connect(m_languageSelection, &QVariantAnimation::valueChanged, button, qOverload<>(&QWidget::update));
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    return box;
}

QWidget* SettingsTabView::buildNameRow()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_nameTitle = label(QStringLiteral("settingsNameTitle"), ThemeTokens::titleFont(11, Weight::semibold), box);
    column->addWidget(m_nameTitle);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_nameField = new QLineEdit(box);
    m_nameField->setObjectName(QStringLiteral("settingsNameField"));
    m_nameField->setFont(ThemeTokens::bodyFont(12));
    m_nameField->setClearButtonEnabled(false);
    NameValidator::install(m_nameField);
    // Only user edits go to the view model, because textEdited is not emitted by setText. Writing
    // the field back in showNameInput therefore does not echo into setPetNameInput.
    connect(m_nameField, &QLineEdit::textEdited, &m_sources.hud, &HUDViewModel::setPetNameInput);
    connect(m_nameField, &QLineEdit::returnPressed, this, &SettingsTabView::saveName);
    // The field lets Escape through unhandled: it is caught before, and so is the field losing the focus.
    m_nameField->installEventFilter(this);
    row->addWidget(m_nameField, 1);

    m_nameSave = new TactileButton(box);
    m_nameSave->setObjectName(QStringLiteral("settingsNameSave"));
    // The Save button draws its own capsule and text. Its size is set in updateTexts, once the
    // translated label is known.
    m_nameSave->setLabelPainter([this](QPainter& p, const QRectF& r) {
        const QColor primary = ThemeTokens::primary(m_look.scheme);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(primary, m_look.scheme == ColorScheme::dark ? 0.1 : 0.06));
        p.drawPath(glassShape(r, 6));
        strokeInside(p, r, 6, withOpacity(primary, 0.18), 0.8);
        p.setFont(ThemeTokens::bodyFont(11, Weight::medium));
        p.setPen(primary);
        p.drawText(r, Qt::AlignCenter, m_nameSave->labelText());
    });
    connect(m_nameSave, &QAbstractButton::clicked, this, &SettingsTabView::saveName);
    row->addWidget(m_nameSave);
    column->addLayout(row);
    return box;
}

QWidget* SettingsTabView::buildSwitchRow(SwitchRow which, const char* objectName)
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Label object names are the switch's name plus "Title" or "Subtitle", for example
    // settingsSoundSwitchTitle.
    m_switchTitles[which] = label(QString::fromLatin1(objectName) + QStringLiteral("Title"),
                                  ThemeTokens::titleFont(11, Weight::semibold), box);
    m_switchSubtitles[which] =
        label(QString::fromLatin1(objectName) + QStringLiteral("Subtitle"), ThemeTokens::bodyFont(9), box);
    m_switchSubtitles[which]->setWordWrap(true);
    texts->addWidget(m_switchTitles[which]);
    texts->addWidget(m_switchSubtitles[which]);
    row->addLayout(texts, 1);

    // Only the sound and music rows get an extra widget. sync shows each one only while its
    // setting is on.
    if (which == sound) {
        m_soundTest = new PaintedButton(box);
        m_soundTest->setObjectName(QStringLiteral("settingsSoundTestButton"));
        m_soundTest->setFixedSize(16, 16);
        m_soundTest->setLabelPainter([](QPainter& p, const QRectF& r) {
            Symbols::paint(p, QStringLiteral("speaker.wave.2.fill"), r.adjusted(2, 2, -2, -2), ThemeTokens::cyan());
        });
        connect(m_soundTest, &QAbstractButton::clicked, this, [this] { m_sources.sound.playPop(); });
        row->addWidget(m_soundTest);
    }
    if (which == music) {
        m_musicNote = new SymbolView(QStringLiteral("music.note.list"), 12, box);
        m_musicNote->setObjectName(QStringLiteral("settingsMusicNote"));
        m_musicNote->setColor(ThemeTokens::purple());
        row->addWidget(m_musicNote);
    }
    // The switch keeps a pointer to the page's scheme and reads it at each paint. The page owns
    // the switch through box, so the scheme outlives it.
    auto* toggle = new SettingsSwitch(&m_look.scheme, box);
    toggle->setObjectName(QString::fromLatin1(objectName));
    // A click goes to flip for this row. The switch itself changes only when sync calls setOn.
    connect(toggle, &QAbstractButton::clicked, this, [this, which] { flip(which); });
    m_switches[which] = toggle;
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return box;
}

QWidget* SettingsTabView::buildAdoptButton()
{
    m_adopt = new TactileButton(this);
    m_adopt->setObjectName(QStringLiteral("settingsAdoptButton"));
    const QFont font = ThemeTokens::bodyFont(11, Weight::medium);
    // The height is the font height plus 14 pixels of padding. The width expands with the column.
    m_adopt->setFixedHeight(int(std::ceil(QFontMetricsF(font).height())) + 14);
    m_adopt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_adopt->setLabelPainter([this, font](QPainter& p, const QRectF& r) {
        const GlassLayers layers = TactileCard{8}.layers(m_look.scheme);
        paintGlassBackground(p, r, layers);
        strokeInside(p, r, 8, ThemeTokens::specularGradient(r, m_look.scheme), 0.8);
        const QColor primary = ThemeTokens::primary(m_look.scheme);
        const QString text = m_adopt->labelText();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // The 12-pixel icon, a 6-pixel gap and the text are centred as one block, so the text
        // starts 18 pixels after the icon's left edge.
        const double left = r.center().x() - (12 + 6 + textWidth) / 2;
        Symbols::paint(p, QStringLiteral("arrow.counterclockwise.circle.fill"),
                       QRectF(left, r.center().y() - 6, 12, 12), primary);
        p.setFont(font);
        p.setPen(primary);
        p.drawText(QRectF(left + 18, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    });
    connect(m_adopt, &QAbstractButton::clicked, this, [this] {
        // With no adopt callback given, the click does nothing.
        if (m_sources.onAdoptAgain)
            m_sources.onAdoptAgain();
    });
    return m_adopt;
}

// Each case toggles its setting from the value the source reports now, then sync redraws every
// switch. A setting that refuses the change keeps its switch as it was.
void SettingsTabView::flip(SwitchRow row)
{
    PetState& pet = m_sources.pet;
    switch (row) {
    case ghost:
        // Ghost mode can always be turned off but can be turned on only with a tray, matching the
        // switch that sync disables.
        if (pet.isGhostMode() || hasTray())
            pet.setIsGhostMode(!pet.isGhostMode());
        break;
    case calendarAlerts:
        m_sources.calendar.setMonitoringEnabled(!m_sources.calendar.isMonitoringEnabled());
        break;
    case launchAtLogin:
        // The switch then shows what the login item reports, not what was asked.
        m_sources.launchAtLogin.setLaunchAtLogin(!m_sources.launchAtLogin.isEnabled());
        break;
    case sound:
        pet.setIsSoundEnabled(!pet.isSoundEnabled());
        break;
    case shortcuts:
        pet.setIsGlobalHotkeysEnabled(!pet.isGlobalHotkeysEnabled());
        break;
    case music:
        pet.setIsMusicReactionEnabled(!pet.isMusicReactionEnabled());
        break;
    // switchCount is not a row. It is listed so that the switch names every enum value.
    case switchCount:
        break;
    }
    sync();
}

void SettingsTabView::saveName()
{
    // Saving ends the typing: the keyboard goes back to the user's work at once.
    endTyping();
    // The name comes from the view model, which the field's edits feed. If it trims to nothing,
    // the saved name is kept and the field still holds what was typed.
    const QString name = trimmedName(m_sources.hud.petNameInput());
    if (name.isEmpty())
        return;
    m_sources.pet.setName(name);
    m_sources.storage.save(m_sources.pet);
}

void SettingsTabView::cancelName()
{
    // The field shows the name as it is, and the keyboard goes back as after a save.
    m_sources.hud.setPetNameInput(m_sources.pet.name());
    endTyping();
}

void SettingsTabView::showNameInput(const QString& text)
{
    // The field's own edit is shown already, with its cursor where the edit left it: a paste into a field that
    // is not yet being typed in is followed by the keys typed next.
    if (m_nameField->text() == text)
        return;
    // setText leaves the cursor at the end of the new text.
    m_nameField->setText(text);
    // Not being typed in, a name too long for the field shows from its start.
    if (!m_nameField->hasFocus())
        m_nameField->home(false);
}

void SettingsTabView::endTyping()
{
    m_nameField->clearFocus();
    // Homing after clearFocus also covers a field that had no focus, where no FocusOut arrives to
    // do it.
    m_nameField->home(false);
}

bool SettingsTabView::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed by returning true, so the field never sees it. A focus loss is only
    // observed and still passed on.
    if (watched == m_nameField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelName();
        return true;
    }
    // However the typing ends (a click outside the panel or in it, another tab), the name shows from its start;
    // the field's own context menu only borrows the keys.
    if (watched == m_nameField && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        m_nameField->home(false);
    // Every other event, for the field or any other watched object, goes to the base filter.
    return HUDPage::eventFilter(watched, event);
}

// Pushes every setting into the page in one pass. Calling it again with nothing changed repaints
// but moves nothing, so the many signals that run it can follow each other.
void SettingsTabView::sync()
{
    const PetState& pet = m_sources.pet;
    m_switches[ghost]->setOn(pet.isGhostMode());
    // As the menu's item: a click-through pet without a tray could not be reached again.
    m_switches[ghost]->setEnabled(pet.isGhostMode() || hasTray());
    m_switches[calendarAlerts]->setOn(m_sources.calendar.isMonitoringEnabled());
    m_switches[launchAtLogin]->setOn(m_sources.launchAtLogin.isEnabled());
    m_switches[sound]->setOn(pet.isSoundEnabled());
    m_switches[shortcuts]->setOn(pet.isGlobalHotkeysEnabled());
    m_switches[music]->setOn(pet.isMusicReactionEnabled());
    // The test button and the note are shown only while sound or music reaction is on.
    m_soundTest->setVisible(pet.isSoundEnabled());
    m_musicNote->setVisible(pet.isMusicReactionEnabled());
    const int selection = languageIndex(pet.language());
    // Only a real change of language moves the spring, so repeated syncs do not restart an
    // animation in progress.
    if (selection != m_selectedLanguage) {
        m_selectedLanguage = selection;
        if (isVisible())
            m_languageSelection->animateTo(double(selection));
        else
            m_languageSelection->jumpTo(double(selection));
    }
    for (TactileButton* button : m_languageButtons) {
        // The selected button is found by object name. buildLanguageRow named each one
        // settingsLanguage_ followed by its language's raw value.
        button->setIsSelected(button->objectName().endsWith(rawValue(pet.language())));
        button->update();
    }
}

void SettingsTabView::updateTexts()
{
    // The texts follow the look's language, which restyle is run for, not the pet's setting
    // directly.
    const AppLanguage language = m_look.language;
    m_languageTitle->setText(L10n::languageSettingTitle(language));
    m_nameTitle->setText(L10n::settingsNameTitle(language));
    m_nameField->setPlaceholderText(L10n::settingsNamePlaceholder(language));
    const QString save = L10n::settingsNameSave(language);
    m_nameSave->setLabelText(save);
    const QFontMetricsF saveMetrics(ThemeTokens::bodyFont(11, Weight::medium));
    // The width is the text's advance plus 20 pixels. The height is at least 22: a font 13 pixels
    // high gives max(22, 13 + 8) = 22.
    m_nameSave->setFixedSize(int(std::ceil(saveMetrics.horizontalAdvance(save))) + 20,
                             std::max(22, int(std::ceil(saveMetrics.height())) + 8));
    const std::array<std::pair<QString, QString>, switchCount> rows{{
        {L10n::ghostModeTitle(language), L10n::ghostModeSubtitle(language)},
        {L10n::hudCalendarSettingsTitle(language), L10n::hudCalendarSettingsSubtitle(language)},
        {L10n::launchAtLoginTitle(language), L10n::launchAtLoginSubtitle(language)},
        {L10n::settingsSoundTitle(language), L10n::settingsSoundSubtitle(language)},
        {L10n::globalShortcutsTitle(language), L10n::globalShortcutsSubtitle(language)},
        {L10n::musicReactionTitle(language), L10n::musicReactionSubtitle(language)},
    }};
    for (int i = 0; i < switchCount; ++i) {
        m_switchTitles[i]->setText(rows[i].first);
        m_switchSubtitles[i]->setText(rows[i].second);
        // The switch carries its row's title as label text, although its painter never draws it.
        m_switches[i]->setLabelText(rows[i].first);
    }
    m_adopt->setLabelText(L10n::adoptNewPetMenu(language));
    m_adopt->update();
}

// Recolours the labels and the field from m_look, then repaints the page and every child. The
// painted widgets read the scheme only when they paint.
void SettingsTabView::applyColors()
{
    const QColor primary = ThemeTokens::primary(m_look.scheme);
    const QColor secondary = ThemeTokens::secondary(m_look.scheme);
    setTextColor(m_languageTitle, secondary);
    setTextColor(m_nameTitle, secondary);
    for (QLabel* title : m_switchTitles)
        setTextColor(title, primary);
    for (QLabel* subtitle : m_switchSubtitles)
        setTextColor(subtitle, secondary);
    // The field in the card's scheme, whatever the desktop palette is.
    QPalette field = m_nameField->palette();
    field.setColor(QPalette::Base, ThemeTokens::window(m_look.scheme));
    field.setColor(QPalette::Text, primary);
    field.setColor(QPalette::PlaceholderText, secondary);
    m_nameField->setPalette(field);
    update();
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}
