#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// The set pixels of a 1-bit silhouette (Format_Mono or Format_MonoLSB; pixel index 1 is set) as rectangles
// in the X Shape extension's YX-banded order: a band is a run of identical rows, its rectangles share their
// top and height and go left to right, and the bands go top to bottom without overlapping. Every edge is
// multiplied by `scale` (device pixels per silhouette pixel) and rounded, then moved by `offset`.
QList<QRect> silhouetteBands(const QImage& silhouette, double scale = 1, QPoint offset = {});
