#pragma once

#include <Qt>

#include <optional>

// What a physical key types on the US layout, by its X keycode of the evdev keymap (the Linux input code plus 8:
// how X11 and XWayland number the keys, and what Qt gives as a key event's native scan code there): a letter, as
// Qt names it, a digit or a sign of the main block; none for any other key, or no keycode.
std::optional<Qt::Key> usLayoutKey(quint32 keycode);
