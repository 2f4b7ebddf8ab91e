#include "window/MenuBarController.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

// With Ctrl, a key that types another script than Latin stands for the key in its place on the US layout (Qt
// reports it by its native scan code, the X keycode); a Latin character typed stands for itself, wherever its key
// is.
TEST(MenuBarControllerKeys, AKeyOfANonLatinLayoutStandsForTheLatinKeyInItsPlace)
{
    struct Case
    {
        const char* name;
        char32_t key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode;
        const char* equivalent;
    };
    const Case cases[] = {
        {"Russian, in Q's place", U'Й', Qt::ControlModifier, 24, "Ctrl+Q"},
        {"Russian, in S's place", U'Ы', Qt::ControlModifier, 39, "Ctrl+S"},
        {"Russian with Shift", U'Й', Qt::ControlModifier | Qt::ShiftModifier, 24, "Ctrl+Shift+Q"},
        {"Czech, in 2's place", U'Ě', Qt::ControlModifier, 11, "Ctrl+2"},
        // Dvorak's apostrophe, in Q's place.
        {"a Latin layout's sign", U'\'', Qt::ControlModifier, 24, "Ctrl+'"},
        {"without Ctrl", U'Й', Qt::NoModifier, 24, "Й"},
        {"no keycode", U'Й', Qt::ControlModifier, 0, "Ctrl+Й"},
    };
    for (const Case& c : cases) {
        const QKeyEvent press(QEvent::KeyPress, int(c.key), c.modifiers, c.keycode, 0, 0);
        EXPECT_EQ(MenuBarController::keyEquivalent(press).toString().toStdString(), c.equivalent) << c.name;
    }
}
