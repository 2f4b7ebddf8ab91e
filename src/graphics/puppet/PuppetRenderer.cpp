#include "PuppetRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void PuppetRenderer::setBundle(std::shared_ptr<const PuppetBundle> bundle)
{
    if (bundle == m_bundle)
        return;
    m_bundle = std::move(bundle);
    m_partSizes = puppetPartSizes(m_bundle.get());
    m_partsDirty = true;
}

void PuppetRenderer::setDevicePixelRatio(double ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    m_partsDirty = true;
    m_propsDirty = true;
}

void PuppetRenderer::setDarkAppearance(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_propsDirty = true;
}

void PuppetRenderer::rebuildParts()
{
    m_partsDirty = false;
    for (int i = 0; i < kPuppetPartCount; ++i) {
        const auto part = PuppetPart(i);
        QImage& scaled = m_parts[std::size_t(i)];
        const QSize natural = m_bundle ? m_bundle->partSize(part) : QSize();
        // The full figure is never drawn on the rig.
        if (natural.isEmpty() || part == PuppetPart::mascotFull) {
            scaled = QImage();
            continue;
        }
        const QSizeF drawn = QSizeF(natural) * kPuppetScale * m_ratio;
        const QSize pixels(std::max(1, int(std::lround(drawn.width()))), std::max(1, int(std::lround(drawn.height()))));
        // A folder's original is decoded for this and let go: only the drawn size stays in memory.
        scaled = m_bundle->scaledImage(part, pixels);
    }
}

void PuppetRenderer::rebuildProps()
{
    m_propsDirty = false;
    for (int i = 0; i < kPuppetPropCount; ++i)
        m_props[std::size_t(i)] = renderPuppetProp(PuppetProp(i), m_ratio, m_dark);
}

void PuppetRenderer::paint(QPainter& painter, const PuppetFrame& frame, QPointF boxCentre)
{
    if (m_partsDirty)
        rebuildParts();
    if (m_propsDirty)
        rebuildProps();
    const QTransform original = painter.worldTransform();
    const QTransform base = QTransform::fromTranslate(boxCentre.x(), boxCentre.y()) * original;
    const double opacity = painter.opacity();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PlacedLayer& layer : frame) {
        painter.setWorldTransform(layer.transform * base);
        painter.setOpacity(opacity * layer.opacity);
        if (layer.isProp) {
            const PuppetPropImage& prop = m_props[std::size_t(layer.prop)];
            painter.drawImage(prop.rect, prop.image, QRectF(prop.image.rect()));
        } else {
            const QImage& image = m_parts[std::size_t(layer.part)];
            if (image.isNull())
                continue;
            const QSizeF s = layer.size;
            painter.drawImage(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), image,
                              QRectF(image.rect()));
        }
    }
    painter.setWorldTransform(original);
    painter.setOpacity(opacity);
}
