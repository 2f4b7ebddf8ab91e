/*
 * Supplies the views' shared colours, rim gradients and fonts, plus a test for emoji-only text.
 * Colours taken from the desktop palette are kept only when their lightness matches the wanted
 * scheme, and otherwise replaced by a fixed fallback. The card, border and secondary colours are
 * primary() or accent() with their opacity scaled, so they follow the palette. Fonts start from
 * the application font, put a design face ahead of its family, and convert sizes from
 * device-independent pixels to Qt points through the primary screen's logical DPI.
 */
#include "ThemeTokens.h"

#include "graphics/ThemeColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ThemeTokens {

namespace {

// Lightness 0.5 splits light from dark: white (1.0) is light, the dark fallback 0x2a2a2e is dark.
bool isLight(const QColor& color)
{
    return color.lightnessF() >= 0.5;
}

// The palette's colour when it fits the scheme (dark text on light windows or the reverse), else `fallback`.
QColor paletteColor(QPalette::ColorRole role, bool wantLight, const QColor& fallback)
{
    // `wantLight` is what the scheme needs: primary() asks for light text in the dark scheme,
    // window() for a light window in the light one.
    const QColor color = QGuiApplication::palette().color(role);
    return isLight(color) == wantLight ? color : fallback;
}

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, or with a non-positive DPI, 96 is assumed, so font sizes never divide by
    // zero.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

bool isEmojiCodePoint(char32_t c)
{
    // The whole arrows block 0x2190–0x21FF is included, so a text of plain arrows also counts as
    // emoji-only.
    return (c >= 0x1F000 && c <= 0x1FAFF) || // pictographs, emoticons, transport, flags' letters, symbols
           (c >= 0x2600 && c <= 0x27BF) ||   // miscellaneous symbols and dingbats
           (c >= 0x2300 && c <= 0x23FF) ||   // technical: watch, hourglass, media keys
           (c >= 0x2B00 && c <= 0x2BFF) ||   // arrows and stars
           (c >= 0x2190 && c <= 0x21FF) || c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 ||
           c == 0x2139 || c == 0x24C2 || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

bool isJoinerOrModifier(char32_t c)
{
    // These never make a text emoji on their own: isEmojiOnly() skips them like blanks.
    return c == 0x200D ||                  // zero-width joiner
           c == 0xFE0F || c == 0xFE0E ||   // presentation selectors
           c == 0x20E3 ||                  // combining keycap
           (c >= 0xE0020 && c <= 0xE007F); // tag sequences (subdivision flags)
}

} // namespace

QColor amber()
{
    return ThemeColors::amber();
}
QColor crimson()
{
    return ThemeColors::crimson();
}
QColor mint()
{
    return ThemeColors::mint();
}
QColor indigo()
{
    return QColor::fromRgbF(0.42f, 0.45f, 0.92f);
}
QColor cyan()
{
    return ThemeColors::cyan();
}
QColor purple()
{
    return ThemeColors::purple();
}

QColor withOpacity(QColor color, double opacity)
{
    // The existing alpha is multiplied, not replaced: alpha 0.5 at opacity 0.6 becomes 0.3.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Straight interpolation per channel: black to white at t = 0.25 gives 0.25 in red, green and
    // blue.
    const auto channel = [t](float from, float to) { return float(from + (to - from) * t); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                            channel(a.alphaF(), b.alphaF()));
}

QColor primary(ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    // 217 of 255 is about 85 % opacity, for both the white and the black fallback.
    const QColor fallback = dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
    return paletteColor(QPalette::WindowText, dark, fallback);
}

QColor secondary(ColorScheme scheme)
{
    // This multiplies whatever alpha primary() has: the 217 fallback becomes about 130.
    return withOpacity(primary(scheme), 0.6);
}

QColor accent()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QColor window(ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    const QColor fallback = dark ? QColor(0x2a, 0x2a, 0x2e) : QColor(0xf2, 0xf2, 0xf5);
    return paletteColor(QPalette::Window, !dark, fallback);
}

QColor cardBackground(ColorScheme scheme)
{
    return withOpacity(primary(scheme), 0.04);
}
QColor cardBackgroundHover(ColorScheme scheme)
{
    return withOpacity(primary(scheme), 0.08);
}
QColor cardBorder(ColorScheme scheme)
{
    return withOpacity(primary(scheme), 0.09);
}
QColor cardBorderFocus()
{
    return withOpacity(accent(), 0.5);
}
QColor screenBezel()
{
    return QColor::fromRgbF(0.08f, 0.08f, 0.12f, 0.92f);
}
QColor screenBezelBorder()
{
    return withOpacity(Qt::white, 0.18);
}

QGradientStops specularStops(ColorScheme scheme, bool isHighlighted)
{
    const bool dark = scheme == ColorScheme::dark;
    if (isHighlighted) {
        const QColor a = accent();
        return dark ? QGradientStops{{0, withOpacity(a, 0.75)}, {0.5, withOpacity(a, 0.35)}, {1, withOpacity(a, 0.15)}}
                    : QGradientStops{{0, withOpacity(a, 0.9)}, {0.5, withOpacity(a, 0.45)}, {1, withOpacity(a, 0.2)}};
    }
    const QColor white = Qt::white;
    const QColor black = Qt::black;
    return dark ? QGradientStops{{0, withOpacity(white, 0.3)},
                                 {0.5, withOpacity(white, 0.08)},
                                 {1, withOpacity(black, 0.22)}}
                : QGradientStops{
                      {0, withOpacity(white, 0.65)}, {0.5, withOpacity(white, 0.2)}, {1, withOpacity(black, 0.05)}};
}

QLinearGradient specularGradient(const QRectF& rect, ColorScheme scheme, bool isHighlighted)
{
    // The stops at 0, 0.5 and 1 fall on the top-left corner, the centre and the bottom-right
    // corner.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(specularStops(scheme, isHighlighted));
    return gradient;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // The sRGB channel is linearised before weighting, so black against white gives (1 + 0.05)
        // / (0 + 0.05) = 21.
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const QColor rgb = c.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance always goes on top, so argument order does not matter and the result
    // is never below 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& background, double ratio)
{
    QColor color = ink.toHsl();
    color.setAlphaF(1);
    // The ink moves toward whichever of black or white contrasts more with the background.
    const bool darken = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    // Steps of 0.02 cover the whole lightness range in 50 steps. After that the value is clamped
    // at 0 or 1, so an unreachable ratio ends with black or white once the 100 steps are spent.
    for (int step = 0; step < 100 && contrastRatio(color, background) < ratio; ++step) {
        const double next = std::clamp(color.lightnessF() + (darken ? -0.02 : 0.02), 0.0, 1.0);
        color.setHslF(color.hslHueF(), color.hslSaturationF(), next);
    }
    color.setAlphaF(ink.alphaF());
    return color.toRgb();
}

QFont font(FontDesign design, double points, Weight weight)
{
    // Starting from the application font keeps its other settings, and its family stays as the
    // fallback behind Quicksand or Inter.
    QFont f = QGuiApplication::font();
    const QString standard = f.family();
    switch (design) {
    case FontDesign::rounded:
        f.setFamilies({QStringLiteral("Quicksand"), standard});
        break;
    case FontDesign::monospaced:
        f.setFamilies({QStringLiteral("DejaVu Sans Mono")});
        f.setStyleHint(QFont::Monospace);
        break;
    case FontDesign::standard:
        // Inter's widths are close to those the design's sizes were made for; the desktop's own face (often
        // the much wider DejaVu Sans) cuts texts in the bubble's and the HUD's fixed widths.
        f.setFamilies({QStringLiteral("Inter"), standard});
        break;
    }
    // Qt's points follow the screen's dots per inch; ours are device-independent pixels.
    f.setPointSizeF(points * 72.0 / logicalDpi());
    // The Weight values are the same 100–900 numbers that Qt 6's QFont::Weight uses, so the cast
    // keeps them as they are.
    f.setWeight(QFont::Weight(int(weight)));
    return f;
}

QFont titleFont(double points, Weight weight)
{
    return font(FontDesign::rounded, points, weight);
}
QFont bodyFont(double points, Weight weight)
{
    return font(FontDesign::standard, points, weight);
}
QFont monoFont(double points, Weight weight)
{
    return font(FontDesign::monospaced, points, weight);
}
QFont badgeFont(double points, Weight weight)
{
    return font(FontDesign::rounded, points, weight);
}

bool isEmojiOnly(const QString& text)
{
    bool sawEmoji = false;
    // UCS-4 joins surrogate pairs, so code points above 0xFFFF, such as 0x1F600, are compared
    // whole.
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        // An empty or blank-only text returns false, because sawEmoji never becomes true.
        if (QChar::isSpace(c) || isJoinerOrModifier(c))
            continue;
        if (isEmojiCodePoint(c)) {
            sawEmoji = true;
            continue;
        }
        // A digit, # or * is an emoji only as a keycap.
        const bool keycapBase = (c >= '0' && c <= '9') || c == '#' || c == '*';
        // For "1", U+FE0F, U+20E3, the '1' counts as a keycap, and the two code points after it
        // are then skipped as modifiers. A bare "1" returns false.
        const bool keycap = keycapBase && i + 1 < codePoints.size() &&
                            (codePoints[i + 1] == 0x20E3 ||
                             (codePoints[i + 1] == 0xFE0F && i + 2 < codePoints.size() && codePoints[i + 2] == 0x20E3));
        if (!keycap)
            return false;
        sawEmoji = true;
    }
    return sawEmoji;
}

QFont fontForText(const QString& text, QFont base)
{
    if (!isEmojiOnly(text))
        return base;
    // A font set only by family can have an empty families() list.
    QStringList families = base.families();
    if (families.isEmpty())
        families = {base.family()};
    // The emoji face goes first, and the base families stay behind it for any glyph it lacks.
    families.prepend(QStringLiteral("Noto Color Emoji"));
    base.setFamilies(families);
    return base;
}

} // namespace ThemeTokens
