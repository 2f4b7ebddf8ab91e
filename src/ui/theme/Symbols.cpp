#include "Symbols.h"

#include "core/util/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Symbols {

namespace {

// The icon's shape at one pixel size, as coverage; decoded once per size.
QImage shapeImage(const QString& name, QSize pixels)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        const QString path = filePath(name);
        auto renderer = path.isEmpty() ? nullptr : std::make_shared<QSvgRenderer>(path);
        found = renderers.insert(name, renderer && renderer->isValid() ? renderer : nullptr);
    }
    const std::shared_ptr<QSvgRenderer>& renderer = found.value();
    if (!renderer || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QSizeF drawn = renderer->defaultSize();
    drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    renderer->render(
        &p, QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn));
    p.end();
    // The icons are drawn in black, with white where the shape is cut out (the plus on a filled square): only the
    // black is ink, so white drawn over it leaves a hole once the shape is tinted.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int ink = std::max(0, qAlpha(px) - (qRed(px) + qGreen(px) + qBlue(px)) / 3);
            line[x] = qRgba(ink, ink, ink, ink);
        }
    }
    return image;
}

} // namespace

QStringList searchRoots()
{
    return DataFolders::candidates(QStringLiteral("icons"));
}

QString filePath(const QString& name)
{
    // Names are ours, but keep them to one file name inside the roots.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return {};
    for (const QString& root : searchRoots()) {
        const QString path = root + u'/' + name + QStringLiteral(".svg");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color)
{
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
    const QString key = QStringLiteral("nook-symbol:%1:%2x%3:%4")
                            .arg(name)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(color.rgba(), 0, 16);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        QImage image = shapeImage(name, pixels);
        if (image.isNull())
            return;
        {
            QPainter p(&image);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), color);
        }
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    pixmap.setDevicePixelRatio(dpr);
    painter.drawPixmap(QPointF(rect.x(), rect.y()), pixmap);
}

} // namespace Symbols
