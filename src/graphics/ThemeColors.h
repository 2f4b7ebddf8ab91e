#pragma once

#include <QColor>

// The design colours the rig's props use (sRGB, opaque).
namespace ThemeColors {

inline QColor amber()
{
    return QColor::fromRgbF(0.94f, 0.58f, 0.20f);
}
inline QColor crimson()
{
    return QColor::fromRgbF(0.92f, 0.32f, 0.38f);
}
inline QColor mint()
{
    return QColor::fromRgbF(0.22f, 0.72f, 0.48f);
}
inline QColor cyan()
{
    return QColor::fromRgbF(0.24f, 0.65f, 0.88f);
}
inline QColor purple()
{
    return QColor::fromRgbF(0.65f, 0.38f, 0.88f);
}

} // namespace ThemeColors
