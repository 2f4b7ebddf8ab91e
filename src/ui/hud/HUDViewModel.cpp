/*
 * Maps each HUD tab and Collection sub-tab to a lower-case string and back, gives each HUD tab an
 * icon symbol name, and implements the view model's setters. The reverse lookups scan the same
 * ordered arrays the header declares, so a string maps back only if it matches one of the names
 * returned here. Each setter passes its field, the new value and that field's own change signal to
 * publish.
 */
#include "HUDViewModel.h"

#include "core/util/Observable.h"

QString hudTabRawValue(HUDTab tab)
{
    switch (tab) {
    case HUDTab::care:
        return QStringLiteral("care");
    case HUDTab::focus:
        return QStringLiteral("focus");
    case HUDTab::custom:
        return QStringLiteral("custom");
    case HUDTab::settings:
        return QStringLiteral("settings");
    }
    // Reached only when the value is none of the four enumerators, for example one cast from an
    // integer.
    return {};
}

std::optional<HUDTab> hudTabFromRawValue(const QString& raw)
{
    // Compares case-sensitively against each tab's name in dock order, so "care" gives
    // HUDTab::care while "Care" or "collection" gives nullopt.
    for (HUDTab tab : allHUDTabs) {
        if (hudTabRawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString hudTabIcon(HUDTab tab)
{
    switch (tab) {
    case HUDTab::care:
        return QStringLiteral("heart.fill");
    case HUDTab::focus:
        return QStringLiteral("timer");
    case HUDTab::custom:
        return QStringLiteral("sparkles");
    case HUDTab::settings:
        return QStringLiteral("gearshape.fill");
    }
    return {};
}

QString collectionSubTabRawValue(CollectionSubTab tab)
{
    switch (tab) {
    case CollectionSubTab::species:
        return QStringLiteral("species");
    case CollectionSubTab::wardrobe:
        return QStringLiteral("wardrobe");
    case CollectionSubTab::game:
        return QStringLiteral("game");
    }
    return {};
}

std::optional<CollectionSubTab> collectionSubTabFromRawValue(const QString& raw)
{
    // Same scan over the three sub-tabs; an unknown or differently cased string gives nullopt.
    for (CollectionSubTab tab : allCollectionSubTabs) {
        if (collectionSubTabRawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

void HUDViewModel::setSelectedTab(HUDTab value)
{
    publish(this, m_selectedTab, value, &HUDViewModel::selectedTabChanged);
}

void HUDViewModel::setCollectionSubTab(CollectionSubTab value)
{
    publish(this, m_collectionSubTab, value, &HUDViewModel::collectionSubTabChanged);
}

void HUDViewModel::setPetNameInput(const QString& value)
{
    publish(this, m_petNameInput, value, &HUDViewModel::petNameInputChanged);
}

void HUDViewModel::setIsShowingBreathingOverlay(bool value)
{
    publish(this, m_isShowingBreathingOverlay, value, &HUDViewModel::isShowingBreathingOverlayChanged);
}
