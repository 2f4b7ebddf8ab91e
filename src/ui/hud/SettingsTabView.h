#pragma once

#include "core/models/AppLanguage.h"
#include "ui/hud/HUDPage.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/PaintedButton.h"

#include <QWidget>

#include <array>
#include <functional>

class Appearance;
class CalendarManager;
class HUDViewModel;
class LaunchAtLoginManager;
class LocalizationManager;
class PetState;
class QLabel;
class QLineEdit;
class SoundFXManager;
class SpringAnimation;
class StorageService;
class SymbolView;
class TactileButton;

// What the Settings page reads and changes. All must outlive the page.
struct SettingsTabSources
{
    PetState& pet;
    HUDViewModel& hud;
    StorageService& storage;
    CalendarManager& calendar;
    LaunchAtLoginManager& launchAtLogin;
    SoundFXManager& sound;
    LocalizationManager& localization;
    Appearance& appearance;
    // Opens the adoption window again.
    std::function<void()> onAdoptAgain;
    // Whether the desktop has a tray (none given: it has). Without one the menu opens from the pet, so
    // click-through can be turned off here but not on.
    std::function<bool()> hasTray = {};
};

// An on/off switch drawn as a capsule with a sliding knob. It shows what its owner sets with `setOn`;
// a click only asks (`clicked`), so a switch whose setting refuses the change stays as it was.
class SettingsSwitch : public PaintedButton
{
    Q_OBJECT
public:
    // `scheme` is read at each paint and must outlive the switch.
    SettingsSwitch(const ColorScheme* scheme, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

private:
    bool m_on = false;
    SpringAnimation* m_knob;
    const ColorScheme* m_scheme;
};

// The HUD's Settings page, 308 wide: the language buttons, the companion's name field with Save (Return
// saves too; Escape leaves the name as it was), six switches (ghost mode, calendar alerts, launch at login,
// sound with a test button, global shortcuts, music reaction with its note) and the button that opens the
// adoption window again. Built once; every row follows its setting's announcements. Main thread only.
class SettingsTabView : public HUDPage
{
    Q_OBJECT
public:
    static constexpr int contentWidth = 308;

    SettingsTabView(SettingsTabSources sources, const HUDLook& look, QWidget* parent = nullptr);

    void restyle() override;

    // The name as saved: spaces and tabs cut from both ends (line breaks kept).
    static QString trimmedName(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum SwitchRow
    {
        ghost,
        calendarAlerts,
        launchAtLogin,
        sound,
        shortcuts,
        music,
        switchCount
    };

    QWidget* buildLanguageRow();
    QWidget* buildNameRow();
    QWidget* buildSwitchRow(SwitchRow row, const char* objectName);
    QWidget* buildAdoptButton();
    QWidget* divider();
    void flip(SwitchRow row);
    bool hasTray() const;
    void saveName();
    void cancelName();
    void showNameInput(const QString& text);
    // The field gives the keyboard back and shows the name from its start.
    void endTyping();
    void sync();
    void updateTexts();
    void applyColors();

    SettingsTabSources m_sources;
    bool m_monitoringSeen = false;
    // Where the selected look of the language buttons is: the index of the selected language, springing.
    SpringAnimation* m_languageSelection;
    int m_selectedLanguage = 0;

    QLabel* m_languageTitle = nullptr;
    std::array<TactileButton*, 2> m_languageButtons{};
    QLabel* m_nameTitle = nullptr;
    QLineEdit* m_nameField = nullptr;
    TactileButton* m_nameSave = nullptr;
    std::array<QLabel*, switchCount> m_switchTitles{};
    std::array<QLabel*, switchCount> m_switchSubtitles{};
    std::array<SettingsSwitch*, switchCount> m_switches{};
    PaintedButton* m_soundTest = nullptr;
    SymbolView* m_musicNote = nullptr;
    TactileButton* m_adopt = nullptr;
    QList<QWidget*> m_dividers;
};
