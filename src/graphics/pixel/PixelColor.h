/*
 * Holds one colour as four doubles, plus a set of named colours that the sprite palettes refer to.
 * The type is literal, so the named colours are built at compile time. Values can be compared with
 * == and used as QHash keys through the qHash overload below. color() builds a QColor only when
 * something is painted, narrowing each component to float on the way.
 */
#pragma once

#include <QColor>
#include <QHashFunctions>

// One pixel-art colour: sRGB components and opacity from 0 to 1, stored as given (no clamping).
class PixelColor
{
public:
    // Alpha defaults to 1, so three-argument colours are fully opaque; only clear, blush and
    // darkGlass pass a fourth value.
    constexpr PixelColor(double r, double g, double b, double a = 1) : m_r(r), m_g(g), m_b(b), m_a(a) {}

    // Read-only accessors; with no setters, a colour keeps the values it was constructed with.
    constexpr double r() const { return m_r; }
    constexpr double g() const { return m_g; }
    constexpr double b() const { return m_b; }
    constexpr double a() const { return m_a; }

    // The colour to paint with.
    QColor color() const { return QColor::fromRgbF(float(m_r), float(m_g), float(m_b), float(m_a)); }

    // Member-wise and exact: two colours are equal only when all four doubles compare equal, so
    // blush at alpha 0.9 differs from the same tint at alpha 1.
    friend constexpr bool operator==(const PixelColor&, const PixelColor&) = default;

    // The named colours.
    static const PixelColor clear;
    static const PixelColor black;
    static const PixelColor darkBrown;
    static const PixelColor white;
    static const PixelColor catOrange;
    static const PixelColor catDarkOrange;
    static const PixelColor catShadow;
    static const PixelColor catHighlight;
    static const PixelColor catCream;
    static const PixelColor pink;
    static const PixelColor deepPink;
    static const PixelColor blush;
    static const PixelColor red;
    static const PixelColor eyeBlack;
    static const PixelColor eyeShine;
    static const PixelColor eyeBlue;
    static const PixelColor shibaTan;
    static const PixelColor shibaHighlight;
    static const PixelColor shibaDarkTan;
    static const PixelColor shibaWhite;
    static const PixelColor slimeCyan;
    static const PixelColor slimeHighlight;
    static const PixelColor slimeDeepCyan;
    static const PixelColor slimeShadow;
    static const PixelColor dragonGreen;
    static const PixelColor dragonHighlight;
    static const PixelColor dragonDarkGreen;
    static const PixelColor dragonYellow;
    static const PixelColor dragonPurple;
    static const PixelColor dragonWingHighlight;
    static const PixelColor gold;
    static const PixelColor goldDark;
    static const PixelColor wizardPurple;
    static const PixelColor beretRed;
    static const PixelColor darkGlass;

private:
    // Components are kept exactly as passed in; nothing here rescales them to 0–255.
    double m_r;
    double m_g;
    double m_b;
    double m_a;
};

// Constant-initialised, so they exist before any thread can touch them.
inline constexpr PixelColor PixelColor::clear{0, 0, 0, 0};
inline constexpr PixelColor PixelColor::black{0.1, 0.1, 0.12};
inline constexpr PixelColor PixelColor::darkBrown{0.25, 0.15, 0.1};
inline constexpr PixelColor PixelColor::white{0.98, 0.98, 0.98};
inline constexpr PixelColor PixelColor::catOrange{0.98, 0.58, 0.22};
inline constexpr PixelColor PixelColor::catDarkOrange{0.85, 0.4, 0.12};
inline constexpr PixelColor PixelColor::catShadow{0.68, 0.28, 0.08};
inline constexpr PixelColor PixelColor::catHighlight{1, 0.74, 0.42};
inline constexpr PixelColor PixelColor::catCream{1, 0.94, 0.85};
inline constexpr PixelColor PixelColor::pink{1, 0.62, 0.74};
inline constexpr PixelColor PixelColor::deepPink{0.92, 0.4, 0.58};
// Carries alpha 0.9 instead of the default 1, as does darkGlass below; clear uses 0.
inline constexpr PixelColor PixelColor::blush{1, 0.72, 0.8, 0.9};
inline constexpr PixelColor PixelColor::red{0.95, 0.28, 0.28};
inline constexpr PixelColor PixelColor::eyeBlack{0.1, 0.1, 0.14};
inline constexpr PixelColor PixelColor::eyeShine{1, 1, 1};
inline constexpr PixelColor PixelColor::eyeBlue{0.4, 0.75, 0.98};
inline constexpr PixelColor PixelColor::shibaTan{0.9, 0.6, 0.28};
inline constexpr PixelColor PixelColor::shibaHighlight{0.98, 0.75, 0.45};
inline constexpr PixelColor PixelColor::shibaDarkTan{0.72, 0.42, 0.16};
inline constexpr PixelColor PixelColor::shibaWhite{1, 0.98, 0.94};
inline constexpr PixelColor PixelColor::slimeCyan{0.25, 0.82, 0.88};
inline constexpr PixelColor PixelColor::slimeHighlight{0.8, 0.98, 1};
inline constexpr PixelColor PixelColor::slimeDeepCyan{0.1, 0.58, 0.68};
inline constexpr PixelColor PixelColor::slimeShadow{0.06, 0.4, 0.5};
inline constexpr PixelColor PixelColor::dragonGreen{0.35, 0.78, 0.42};
inline constexpr PixelColor PixelColor::dragonHighlight{0.6, 0.92, 0.65};
inline constexpr PixelColor PixelColor::dragonDarkGreen{0.18, 0.52, 0.24};
inline constexpr PixelColor PixelColor::dragonYellow{0.98, 0.88, 0.32};
inline constexpr PixelColor PixelColor::dragonPurple{0.72, 0.45, 0.85};
inline constexpr PixelColor PixelColor::dragonWingHighlight{0.85, 0.65, 0.95};
inline constexpr PixelColor PixelColor::gold{0.98, 0.82, 0.2};
inline constexpr PixelColor PixelColor::goldDark{0.82, 0.62, 0.1};
inline constexpr PixelColor PixelColor::wizardPurple{0.48, 0.26, 0.7};
inline constexpr PixelColor PixelColor::beretRed{0.88, 0.2, 0.25};
inline constexpr PixelColor PixelColor::darkGlass{0.12, 0.12, 0.16, 0.9};

// Equal colours hash alike: r, g, b and a are fed in that order.
inline size_t qHash(const PixelColor& color, size_t seed = 0) noexcept
{
    // The seed QHash supplies is threaded through every component's hash. Because operator==
    // compares the same four doubles, two colours that differ only in alpha still count as
    // different keys.
    return qHashMulti(seed, color.r(), color.g(), color.b(), color.a());
}
