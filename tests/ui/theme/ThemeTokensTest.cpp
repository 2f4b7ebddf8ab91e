/*
 * Pins the theme's colour tokens, glass layer recipes, hex parsing, emoji detection and font
 * choices to exact values. A fixture swaps in a fixed application palette, light with black text
 * and a known highlight, and restores the original afterwards, so tokens taken from the palette
 * give predictable colours. Colours are compared as 8-bit ARGB, the precision they are drawn at.
 * Hex parsing and emoji detection run as table-driven parameterised tests, and each row supplies a
 * name used to label its case.
 */
#include "ui/theme/GlassStyles.h"
#include "ui/theme/HexColor.h"
#include "ui/theme/ThemeTokens.h"

#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <optional>

namespace {

QColor rgbF(double r, double g, double b, double a = 1)
{
    // The float casts match QColor::fromRgbF's parameter type.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Colours compared at 8 bits a channel, as they are drawn.
void expectColor(const QColor& actual, const QColor& expected, const char* what)
{
    // Both sides become 8-bit ARGB before comparing, so float differences too small to change a
    // drawn channel are ignored. On failure, both colours print as hex.
    EXPECT_EQ(actual.toRgb().rgba(), expected.toRgb().rgba())
        << what << ": " << qPrintable(actual.name(QColor::HexArgb)) << " vs "
        << qPrintable(expected.name(QColor::HexArgb));
}

// A fixed palette: light windows with black text and a known accent.
class ThemeTokensTest : public ::testing::Test
{
protected:
    // The palette is application-wide, so the original is kept and put back in the destructor, for
    // the tests that follow.
    ThemeTokensTest() : m_original(QGuiApplication::palette())
    {
        QPalette palette = m_original;
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0, 100, 200));
        QGuiApplication::setPalette(palette);
    }
    ~ThemeTokensTest() override { QGuiApplication::setPalette(m_original); }

    // Equal to the Highlight set above, so accent-derived tokens can be checked against it.
    const QColor accent{0, 100, 200};

private:
    QPalette m_original;
};

} // namespace

TEST_F(ThemeTokensTest, NamedColours)
{
    using namespace ThemeTokens;
    expectColor(amber(), rgbF(0.94, 0.58, 0.20), "amber");
    expectColor(crimson(), rgbF(0.92, 0.32, 0.38), "crimson");
    expectColor(mint(), rgbF(0.22, 0.72, 0.48), "mint");
    expectColor(indigo(), rgbF(0.42, 0.45, 0.92), "indigo");
    expectColor(cyan(), rgbF(0.24, 0.65, 0.88), "cyan");
    expectColor(purple(), rgbF(0.65, 0.38, 0.88), "purple");
    expectColor(cardBackground(ColorScheme::light), rgbF(0, 0, 0, 0.04), "cardBackground");
    expectColor(cardBackgroundHover(ColorScheme::light), rgbF(0, 0, 0, 0.08), "cardBackgroundHover");
    expectColor(cardBorder(ColorScheme::light), rgbF(0, 0, 0, 0.09), "cardBorder");
    // The focus border is the palette highlight at half opacity.
    expectColor(cardBorderFocus(), withOpacity(accent, 0.5), "cardBorderFocus");
    expectColor(screenBezel(), rgbF(0.08, 0.08, 0.12, 0.92), "screenBezel");
    expectColor(screenBezelBorder(), rgbF(1, 1, 1, 0.18), "screenBezelBorder");
}

// The switch track fades from a translucent off colour to the opaque accent: opacity moves with the hue.
TEST_F(ThemeTokensTest, MixRunsEveryChannelFromTheFirstColourToTheSecond)
{
    using ThemeTokens::mix;
    const QColor off = rgbF(0.2, 0.4, 0.6, 0.2);
    const QColor on = rgbF(0.6, 0, 0.6, 1);
    expectColor(mix(off, on, 0), off, "t = 0");
    expectColor(mix(off, on, 1), on, "t = 1");
    // Halfway, each channel is the average: red (0.2+0.6)/2 = 0.4, green (0.4+0)/2 = 0.2, blue
    // 0.6, alpha (0.2+1)/2 = 0.6.
    expectColor(mix(off, on, 0.5), rgbF(0.4, 0.2, 0.6, 0.6), "t = 0.5");
}

TEST_F(ThemeTokensTest, APaletteThatDisagreesWithTheSchemeGivesWayForTextAndWindows)
{
    // The palette is light: in the dark scheme text must still be light, and glass dark.
    EXPECT_GT(ThemeTokens::primary(ColorScheme::dark).lightnessF(), 0.5);
    EXPECT_LT(ThemeTokens::window(ColorScheme::dark).lightnessF(), 0.5);
    // In the light scheme, which agrees with the palette, text and window colours come straight
    // from it.
    expectColor(ThemeTokens::primary(ColorScheme::light), Qt::black, "light primary from the palette");
    expectColor(ThemeTokens::window(ColorScheme::light), QColor(240, 240, 240), "light window from the palette");
}

TEST_F(ThemeTokensTest, SpecularStopsPerSchemeAndHighlight)
{
    using ThemeTokens::withOpacity;
    const QColor white = Qt::white;
    const QColor black = Qt::black;
    struct Case
    {
        const char* name;
        ColorScheme scheme;
        bool highlighted;
        QColor first, middle, last;
    };
    // The first three cases' colours come from the palette highlight; only the plain cases mix
    // white and black.
    const Case cases[] = {
        {"highlighted dark", ColorScheme::dark, true, withOpacity(accent, 0.75), withOpacity(accent, 0.35),
         withOpacity(accent, 0.15)},
        {"highlighted light", ColorScheme::light, true, withOpacity(accent, 0.9), withOpacity(accent, 0.45),
         withOpacity(accent, 0.2)},
        {"plain dark", ColorScheme::dark, false, withOpacity(white, 0.3), withOpacity(white, 0.08),
         withOpacity(black, 0.22)},
        {"plain light", ColorScheme::light, false, withOpacity(white, 0.65), withOpacity(white, 0.2),
         withOpacity(black, 0.05)},
    };
    for (const Case& c : cases) {
        const QGradientStops stops = ThemeTokens::specularStops(c.scheme, c.highlighted);
        ASSERT_EQ(stops.size(), 3) << c.name;
        // The three stops sit at 0, 0.5 and 1, the two ends and the middle.
        EXPECT_EQ(stops[0].first, 0);
        EXPECT_EQ(stops[1].first, 0.5);
        EXPECT_EQ(stops[2].first, 1);
        expectColor(stops[0].second, c.first, c.name);
        expectColor(stops[1].second, c.middle, c.name);
        expectColor(stops[2].second, c.last, c.name);
    }
    // Not highlighted unless asked; the gradient runs corner to corner.
    EXPECT_EQ(ThemeTokens::specularStops(ColorScheme::dark), ThemeTokens::specularStops(ColorScheme::dark, false));
    const QLinearGradient g = ThemeTokens::specularGradient(QRectF(10, 20, 100, 50), ColorScheme::light);
    EXPECT_EQ(g.start(), QPointF(10, 20));
    // The gradient runs from the rect's top-left (10, 20) to its bottom-right (10+100, 20+50) =
    // (110, 70).
    EXPECT_EQ(g.finalStop(), QPointF(110, 70));
}

TEST_F(ThemeTokensTest, GlassCardLayers)
{
    using ThemeTokens::withOpacity;
    // Highlighted cards tint with the accent at 10% and use the highlighted specular stops for the
    // rim.
    const GlassLayers highlightedLight = GlassCard{12, true, GlassMaterial::ultraThin}.layers(ColorScheme::light);
    expectColor(highlightedLight.tint, withOpacity(accent, 0.10), "tint");
    EXPECT_EQ(highlightedLight.rim, ThemeTokens::specularStops(ColorScheme::light, true));
    expectColor(highlightedLight.shadowColor, rgbF(0, 0, 0, 0.10), "shadow");
    EXPECT_EQ(highlightedLight.shadowRadius, 8);
    EXPECT_EQ(highlightedLight.shadowOffset, QPointF(0, 4));
    EXPECT_EQ(highlightedLight.rimWidth, 1);

    const GlassLayers plainDark = GlassCard{16, false, GlassMaterial::ultraThin}.layers(ColorScheme::dark);
    EXPECT_EQ(plainDark.cornerRadius, 16);
    expectColor(plainDark.tint, rgbF(1, 1, 1, 0.03), "dark tint");
    expectColor(plainDark.shadowColor, rgbF(0, 0, 0, 0.28), "dark shadow");
    EXPECT_EQ(plainDark.shadowRadius, 4);
    EXPECT_EQ(plainDark.shadowOffset, QPointF(0, 2));
    // Glass is the scheme's window colour, translucent; ultra-thin lets more through than thin.
    EXPECT_LT(plainDark.base.lightnessF(), 0.5);
    EXPECT_LT(materialOpacity(GlassMaterial::ultraThin), materialOpacity(GlassMaterial::thin));
    EXPECT_LT(materialOpacity(GlassMaterial::thin), 1);

    // A tactile card is a thin glass card; the inner-glow flag draws nothing different.
    EXPECT_EQ((TactileCard{10, false}.layers(ColorScheme::light)),
              (GlassCard{10, false, GlassMaterial::thin, true}.layers(ColorScheme::light)));
    EXPECT_EQ((GlassCard{12, true, GlassMaterial::thin, false}.layers(ColorScheme::dark)),
              (GlassCard{12, true, GlassMaterial::thin, true}.layers(ColorScheme::dark)));

    // A bezel has no scheme parameter and no tint; its base is the screenBezel colour.
    const GlassLayers bezel = GlassBezel{14}.layers();
    expectColor(bezel.base, rgbF(0.08, 0.08, 0.12, 0.92), "bezel");
    EXPECT_FALSE(bezel.tint.isValid());
    EXPECT_EQ(bezel.rimWidth, 1.2);
    ASSERT_EQ(bezel.rim.size(), 3);
    expectColor(bezel.rim[0].second, rgbF(1, 1, 1, 0.24), "bezel rim");
    expectColor(bezel.rim[2].second, rgbF(0, 0, 0, 0.4), "bezel rim end");
    expectColor(bezel.shadowColor, rgbF(0, 0, 0, 0.35), "bezel shadow");
    EXPECT_EQ(bezel.shadowOffset, QPointF(0, 4));
}

TEST_F(ThemeTokensTest, GlassIsTranslucentOverTheDesktopAndOpaqueWithoutACompositor)
{
    const GlassLayers layers = GlassCard{12, false, GlassMaterial::ultraThin}.layers(ColorScheme::light);
    // The same layers are painted once translucent and once opaque, as with and without a
    // compositor.
    for (const bool opaque : {false, true}) {
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintGlassBackground(painter, QRectF(10, 10, 100, 60), layers, opaque);
        paintGlassRim(painter, QRectF(10, 10, 100, 60), layers);
        painter.end();
        // The point (60, 40) is the centre of the card rect.
        const int alpha = qAlpha(image.pixel(60, 40));
        if (opaque)
            EXPECT_EQ(alpha, 255);
        else
            EXPECT_LT(alpha, 255);
        // The shadow falls below the card, softly.
        const int below = qAlpha(image.pixel(60, 72));
        // The point (60, 72) is 2 pixels below the card's bottom edge, at 70, inside the soft
        // shadow.
        EXPECT_GT(below, 0) << "opaque " << opaque;
        EXPECT_LT(below, 40) << "opaque " << opaque;
        // The point (60, 2) is 8 pixels above the card's top edge and must stay untouched.
        EXPECT_EQ(qAlpha(image.pixel(60, 2)), 0) << "nothing far above the card";
    }
}

struct HexCase
{
    const char* name;
    const char* text;
    // nullopt marks text the parser must reject.
    std::optional<QRgb> rgba;
};

class HexColorTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexColorTest, ReadsExactlySixOrEightDigits)
{
    const HexCase& c = GetParam();
    const std::optional<QColor> color = colorFromHex(QString::fromUtf8(c.text));
    // Acceptance must match first; only an accepted colour is then compared channel by channel.
    ASSERT_EQ(color.has_value(), c.rgba.has_value());
    if (color) {
        EXPECT_EQ(color->rgba(), *c.rgba) << qPrintable(color->name(QColor::HexArgb));
    }
}

// caseName is the gtest parameter-name generator, so each row is reported under its own name.
INSTANTIATE_TEST_SUITE_P(
    Table, HexColorTest,
    ::testing::Values(HexCase{"six_digits_opaque", "FF8000", qRgba(255, 128, 0, 255)},
                      HexCase{"hash_and_blanks_ignored", "  #3a7Bc4\n", qRgba(0x3a, 0x7b, 0xc4, 255)},
                      HexCase{"hash_in_the_middle_removed", "12#3456", qRgba(0x12, 0x34, 0x56, 255)},
                      HexCase{"eight_digits_alpha_last", "11223344", qRgba(0x11, 0x22, 0x33, 0x44)},
                      HexCase{"alpha_00_is_transparent", "#FFFFFF00", qRgba(255, 255, 255, 0)},
                      HexCase{"three_digits", "FFF", std::nullopt}, HexCase{"four_digits", "FFFF", std::nullopt},
                      HexCase{"five_digits", "FFFFF", std::nullopt}, HexCase{"seven_digits", "FFFFFFF", std::nullopt},
                      HexCase{"nine_digits", "FFFFFFFFF", std::nullopt}, HexCase{"empty", "", std::nullopt},
                      HexCase{"no_digits", "zzzzzz", std::nullopt}, HexCase{"digits_then_junk", "12345g", std::nullopt},
                      HexCase{"inner_blank", "12 3456", std::nullopt}, HexCase{"sign", "+12345", std::nullopt},
                      HexCase{"prefix_0x", "0x1234", std::nullopt},
                      HexCase{"full_width_digits", "１２３４５６", std::nullopt}),
    caseName);

struct EmojiCase
{
    const char* name;
    const char* text;
    bool emojiOnly;
};

class EmojiOnlyTest : public ::testing::TestWithParam<EmojiCase>
{
};

TEST_P(EmojiOnlyTest, Classifies)
{
    const EmojiCase& c = GetParam();
    EXPECT_EQ(ThemeTokens::isEmojiOnly(QString::fromUtf8(c.text)), c.emojiOnly);
}

// Joined sequences, flags, skin tones, variation selectors and keycaps all count as emoji, and so
// do emoji separated by blanks. Letters, a lone digit, empty text and a lone blank do not.
INSTANTIATE_TEST_SUITE_P(Table, EmojiOnlyTest,
                         ::testing::Values(EmojiCase{"cat", "🐈", true}, EmojiCase{"heart", "🖤", true},
                                           EmojiCase{"joined_family", "👨‍👩‍👧", true},
                                           EmojiCase{"chef_joined", "👨‍🍳", true}, EmojiCase{"flag", "🇮🇩", true},
                                           EmojiCase{"skin_tone", "👋🏽", true},
                                           EmojiCase{"selector", "🕶️", true}, EmojiCase{"keycap", "1️⃣", true},
                                           EmojiCase{"two_with_blank", "✨ 🎉", true}, EmojiCase{"text", "Milo", false},
                                           EmojiCase{"mixed", "Milo 🐈", false}, EmojiCase{"digit", "1", false},
                                           EmojiCase{"empty", "", false}, EmojiCase{"blank", " ", false}),
                         caseName);

TEST(ThemeFonts, DesignFacesAndEmojiFirst)
{
    using namespace ThemeTokens;
    const QFont title = titleFont(13.5, Weight::bold);
    // The first family is the design face; later families serve as fallbacks.
    EXPECT_EQ(title.families().value(0), QStringLiteral("Quicksand"));
    EXPECT_EQ(title.weight(), QFont::Bold);
    EXPECT_EQ(monoFont(9.5).families().value(0), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(monoFont(9.5).weight(), QFont::Medium);
    // Inter, whose widths the design's sizes fit, before the desktop's own face.
    EXPECT_EQ(bodyFont(11.5).families(), QStringList({QStringLiteral("Inter"), QGuiApplication::font().family()}));
    EXPECT_EQ(badgeFont(9).weight(), QFont::Bold);
    // Fractional points keep their fraction, and scale with the point size asked for.
    EXPECT_NEAR(bodyFont(11.5).pointSizeF() / bodyFont(10).pointSizeF(), 1.15, 1e-6);

    // Emoji-only text puts the colour emoji face first.
    EXPECT_EQ(fontForText(QStringLiteral("🇮🇩"), bodyFont(18)).families().value(0), QStringLiteral("Noto Color Emoji"));
    // Other text gets back the base font unchanged.
    EXPECT_EQ(fontForText(QStringLiteral("Milo"), bodyFont(18)), bodyFont(18));
}
