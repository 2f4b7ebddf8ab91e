#pragma once

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>

// Light or dark, as the appearance source reports it.
enum class ColorScheme
{
    light,
    dark
};

inline ColorScheme colorScheme(bool isDark)
{
    return isDark ? ColorScheme::dark : ColorScheme::light;
}

// The shared visual vocabulary of the glass views: colours, the specular rim, and the fonts. Colours that
// depend on the desktop (primary text, accent, window) come from the application palette, corrected where
// the palette disagrees with the colour scheme. Main thread only (the palette is the application's).
namespace ThemeTokens {

QColor amber();
QColor crimson();
QColor mint();
QColor indigo();
QColor cyan();
QColor purple();
QColor cardBackground(ColorScheme scheme);
QColor cardBackgroundHover(ColorScheme scheme);
QColor cardBorder(ColorScheme scheme);
QColor cardBorderFocus();
QColor screenBezel();
QColor screenBezelBorder();

// The text colour that contrasts with the window in this scheme, and the dimmer one for secondary text.
QColor primary(ColorScheme scheme);
QColor secondary(ColorScheme scheme);
// The desktop's accent (the palette's highlight).
QColor accent();
// The window colour glass is made of in this scheme.
QColor window(ColorScheme scheme);

// The contrast ratio of two opaque colours (1 to 21), from their relative luminance.
double contrastRatio(const QColor& a, const QColor& b);
// `ink`, darkened on a light background or lightened on a dark one, step by step keeping its hue, until it
// reaches `ratio` against `background`; unchanged when it already does.
QColor readableOn(const QColor& ink, const QColor& background, double ratio = 4.5);

// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);
// The straight line from `a` (t = 0) to `b` (t = 1), channel by channel, opacity included.
QColor mix(const QColor& a, const QColor& b, double t);

// Three stops at 0, 0.5 and 1 for the rim of glass surfaces.
QGradientStops specularStops(ColorScheme scheme, bool isHighlighted = false);
// The same stops running from the top-left to the bottom-right corner of `rect`.
QLinearGradient specularGradient(const QRectF& rect, ColorScheme scheme, bool isHighlighted = false);

// The design's weights (numeric as in CSS: 400 regular, 500 medium, 600 semibold, 700 bold).
enum class Weight
{
    regular = 400,
    medium = 500,
    semibold = 600,
    bold = 700,
    heavy = 800
};

// Design faces: the rounded one is Quicksand, the default one Inter (else the application font), the monospaced one
// DejaVu Sans Mono. Sizes are points as views lay them out (one point is one device-independent pixel),
// fractional sizes included.
enum class FontDesign
{
    rounded,
    standard,
    monospaced
};
QFont font(FontDesign design, double points, Weight weight);

QFont titleFont(double points, Weight weight);
QFont bodyFont(double points, Weight weight = Weight::regular);
QFont monoFont(double points, Weight weight = Weight::medium);
QFont badgeFont(double points, Weight weight = Weight::bold);

// A font for `text`: when the text is emoji only, the colour emoji face goes first so that joined
// sequences and flags are drawn whole.
QFont fontForText(const QString& text, QFont base);
// True when every character of `text` belongs to an emoji or its joiners and modifiers (blanks allowed).
bool isEmojiOnly(const QString& text);

} // namespace ThemeTokens
