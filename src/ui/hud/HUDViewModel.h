#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The HUD's four tabs, in the dock's order. `custom` is the Collection tab.
enum class HUDTab
{
    care,
    focus,
    custom,
    settings
};

inline constexpr std::array<HUDTab, 4> allHUDTabs{HUDTab::care, HUDTab::focus, HUDTab::custom, HUDTab::settings};

QString hudTabRawValue(HUDTab tab);
std::optional<HUDTab> hudTabFromRawValue(const QString& raw);
// The symbol name of the tab's icon.
QString hudTabIcon(HUDTab tab);

// The Collection tab's three views.
enum class CollectionSubTab
{
    species,
    wardrobe,
    game
};

inline constexpr std::array<CollectionSubTab, 3> allCollectionSubTabs{CollectionSubTab::species,
                                                                      CollectionSubTab::wardrobe,
                                                                      CollectionSubTab::game};

QString collectionSubTabRawValue(CollectionSubTab tab);
std::optional<CollectionSubTab> collectionSubTabFromRawValue(const QString& raw);

// What the HUD remembers between showings for as long as the process runs; nothing of it is saved.
// Published fields announce every assignment, also of an equal value (core/util/Observable.h). Main thread
// only.
class HUDViewModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    HUDTab selectedTab() const { return m_selectedTab; }
    CollectionSubTab collectionSubTab() const { return m_collectionSubTab; }
    QString petNameInput() const { return m_petNameInput; }
    bool isShowingBreathingOverlay() const { return m_isShowingBreathingOverlay; }

    void setSelectedTab(HUDTab value);
    void setCollectionSubTab(CollectionSubTab value);
    void setPetNameInput(const QString& value);
    void setIsShowingBreathingOverlay(bool value);

Q_SIGNALS:
    void changed();
    void selectedTabChanged(HUDTab value);
    void collectionSubTabChanged(CollectionSubTab value);
    void petNameInputChanged(const QString& value);
    void isShowingBreathingOverlayChanged(bool value);

private:
    HUDTab m_selectedTab = HUDTab::care;
    CollectionSubTab m_collectionSubTab = CollectionSubTab::species;
    QString m_petNameInput;
    bool m_isShowingBreathingOverlay = false;
};
