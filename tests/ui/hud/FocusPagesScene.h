#pragma once

#include "support/PetScene.h"
#include "ui/hud/FocusTabView.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/SettingsTabView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <type_traits>

// The objects the HUD's Focus and Settings pages stand on, over the pet scene's fakes: a calendar without
// access and without events, login off, the interface in English.
struct FocusPagesScene : PetScene
{
    FocusPagesScene()
    {
        localization.setCurrentLanguage(AppLanguage::en);
        calendar.start();
        // As the application's pet does: its language is the interface language.
        QObject::connect(&pet, &PetState::languageChanged, &hud,
                         [this](AppLanguage language) { localization.setCurrentLanguage(language); });
    }

    // Keeps `page` (a page or one of its cards) in step with the language and the appearance through `look`,
    // as the HUD view does.
    template <typename Page> void follow(Page& page)
    {
        QObject::connect(&localization, &LocalizationManager::currentLanguageChanged, &page,
                         [this, &page](AppLanguage language) {
                             look.language = language;
                             restyle(page);
                         });
        QObject::connect(&appearance, &Appearance::isDarkChanged, &page, [this, &page](bool dark) {
            look.scheme = colorScheme(dark);
            restyle(page);
        });
    }
    // A page restyles itself; a card inside one refreshes.
    template <typename Page> static void restyle(Page& page)
    {
        if constexpr (std::is_base_of_v<HUDPage, Page>)
            page.restyle();
        else
            page.refresh();
    }

    FocusTabSources focusSources() { return {pomodoro, hud, breathing, calendar, summary, pet, meetingLinks, clock}; }
    SettingsTabSources settingsSources(std::function<void()> onAdoptAgain = {})
    {
        return {pet, hud, storage, calendar, launchAtLogin, sound, localization, appearance, std::move(onAdoptAgain)};
    }
    // Grants access with these events and lets the manager fetch them.
    void connectCalendar(QList<CalendarEventItem> events)
    {
        calendarProvider.authorized = true;
        calendarProvider.mockEvents = std::move(events);
        calendar.refreshCalendarEvents();
    }
    // An event starting `seconds` from the clock's time and lasting half an hour.
    CalendarEventItem event(const QString& id, double seconds, const QString& title = QStringLiteral("Standup")) const
    {
        CalendarEventItem item;
        item.id = id;
        item.title = title;
        item.startDate = clock.now().addMSecs(qint64(seconds * 1000));
        item.endDate = item.startDate.addSecs(1800);
        item.calendarColorHex = QStringLiteral("#3366FF");
        return item;
    }

    HUDViewModel& hud = hudModel;
    // The look the HUD view would hand its pages.
    HUDLook look;
};

// The child called `name`; fails the test when there is none.
template <typename T> T* childNamed(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
