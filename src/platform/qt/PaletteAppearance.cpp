/*
 * Works out whether the theme is dark from the application palette and keeps that answer current
 * by filtering the application's events. The constructor reads it once and installs the filter;
 * each later palette change rereads it.
 */
#include "PaletteAppearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

bool paletteIsDark()
{
    const QPalette palette = QGuiApplication::palette();
    // Text lighter than the window background means a dark palette; equal lightness counts as
    // light.
    return palette.color(QPalette::WindowText).lightnessF() > palette.color(QPalette::Window).lightnessF();
}

} // namespace

PaletteAppearance::PaletteAppearance(QObject* parent) : Appearance(parent), m_isDark(paletteIsDark())
{
    qApp->installEventFilter(this);
}

bool PaletteAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // The application hears of every palette change, from the platform theme or from setPalette().
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = paletteIsDark();
        if (dark != m_isDark) {
            m_isDark = dark;
            Q_EMIT isDarkChanged(dark);
        }
    }
    return false;
}
