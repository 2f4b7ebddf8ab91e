#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The soft shadow of a rounded rectangle `element`: `radius` of blur around it, moved by `offset`. The
// picture is kept once per look (corner, blur, colour, device pixel ratio) in Qt's pixmap cache and drawn
// at any size in nine slices, so a new size costs neither memory nor a blur. The painter's opacity applies.
void paintSoftShadow(QPainter& painter, const QRectF& element, double cornerRadius, double radius, const QColor& color,
                     QPointF offset = {});

namespace SoftShadowParts {

// The whole blurred picture of a shape of `size`, for drawing at its top-left minus `radius`. Made anew on
// each call; the sliced drawing gives the same pixels.
QImage wholePicture(QSizeF size, double cornerRadius, double radius, const QColor& color, double devicePixelRatio);

// The cached picture that paintSoftShadow slices for a shape of `size`: past the corners, one picture serves
// every size.
QPixmap slicedPicture(QSizeF size, double cornerRadius, double radius, const QColor& color, double devicePixelRatio);

} // namespace SoftShadowParts
