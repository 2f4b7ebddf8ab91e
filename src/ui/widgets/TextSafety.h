#pragma once

#include <QString>

// Outside text (a pet's name, titles, messages) is shown as it is: labels use plain text, and texts of
// buttons and menu items double every "&" so that none becomes a shortcut or disappears.
inline QString escapeAmpersands(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}
