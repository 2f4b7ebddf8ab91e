#pragma once

#include <QColor>
#include <QString>

#include <optional>

// A colour from hexadecimal text: blanks and line breaks around it and every "#" are ignored; what is
// left must be exactly 6 digits (RRGGBB, opaque) or 8 digits (RRGGBBAA, alpha last). Anything else gives
// no colour, so the caller's fallback applies.
std::optional<QColor> colorFromHex(const QString& text);
