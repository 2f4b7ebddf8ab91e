#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Small monochrome icons: assets/icons/<name>.svg, named after what they show ("xmark", "chevron.left").
// Each is drawn in one colour chosen at paint time. Main thread only.
namespace Symbols {

// The folders searched for icons, in order: "icons" in each data folder (see DataFolders).
QStringList searchRoots();
// The icon's file, or empty when no root has it.
QString filePath(const QString& name);

// Draws the icon fitted and centred in `rect` in `color`. A missing icon draws nothing.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

} // namespace Symbols
