/*
 * Parses hexadecimal colour text into a QColor, accepting only 6 or 8 hex digits once blanks are
 * trimmed and every '#' is removed.
 */
#include "HexColor.h"

std::optional<QColor> colorFromHex(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(u'#');
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return std::nullopt;
    }
    bool ok = false;
    // After the digit check, eight digits fit easily within 64 bits.
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (digits.size() == 6)
        return QColor(int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff));
    // Alpha comes last: "ff000080" gives red at alpha 128.
    return QColor(int(value >> 24 & 0xff), int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff));
}
