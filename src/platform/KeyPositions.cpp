#include "KeyPositions.h"

#include <string_view>

namespace {

// The rows of the main block on the US layout, each from the keycode of its first key.
struct Row
{
    quint32 first;
    std::string_view keys;
};

constexpr Row kRows[] = {
    {10, "1234567890-="},
    {24, "QWERTYUIOP[]"},
    {38, "ASDFGHJKL;'`"},
    {51, "\\ZXCVBNM,./"},
};

} // namespace

std::optional<Qt::Key> usLayoutKey(quint32 keycode)
{
    for (const Row& row : kRows)
        if (keycode >= row.first && keycode - row.first < row.keys.size())
            return Qt::Key(row.keys[keycode - row.first]);
    return std::nullopt;
}
