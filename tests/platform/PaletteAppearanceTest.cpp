/*
 * Checks that PaletteAppearance follows the application palette's window and text colours, and
 * that it emits isDarkChanged only when its answer flips, not on every palette change. The test
 * changes the global palette, so it restores the original at the end.
 */
#include "platform/qt/PaletteAppearance.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

namespace {

QPalette paletteWith(QColor window, QColor text)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

TEST(PaletteAppearance, FollowsTheApplicationPaletteAndAnnouncesOnlyTurns)
{
    const QPalette original = QGuiApplication::palette();
    QGuiApplication::setPalette(paletteWith(QColor(240, 240, 240), Qt::black));
    PaletteAppearance appearance;
    QSignalSpy turns(&appearance, &Appearance::isDarkChanged);
    EXPECT_FALSE(appearance.isDark());

    QGuiApplication::setPalette(paletteWith(QColor(30, 30, 30), QColor(230, 230, 230)));
    EXPECT_TRUE(appearance.isDark());
    // A palette change that keeps the appearance is no turn.
    QGuiApplication::setPalette(paletteWith(QColor(20, 20, 40), Qt::white));
    // The dark-to-dark change before this emitted nothing, and this light palette is the second
    // turn, so the spy holds true, then false.
    QGuiApplication::setPalette(paletteWith(Qt::white, QColor(40, 40, 40)));
    EXPECT_FALSE(appearance.isDark());

    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(turns[0][0].toBool(), true);
    EXPECT_EQ(turns[1][0].toBool(), false);
    QGuiApplication::setPalette(original);
}
