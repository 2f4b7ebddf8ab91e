/*
 * Draws the ParticleManager's particles as a layer that ignores the mouse. Each particle's text is
 * rendered once into an oversampled image, cached per text for one device pixel ratio. It is then
 * drawn centred on the particle's position, scaled about the overlay's centre and faded by its
 * opacity. The cache is emptied when dark mode flips or the ratio changes, because music notes
 * take their colours from the mode. Repaints follow the manager's changed signal, and
 * paintParticles also accepts a painter on another device.
 */
#include "ParticleOverlayView.h"

#include "platform/Appearance.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QStaticText>

#include <cmath>

namespace {

// "♩", "♪", "♫", "♬".
bool isMusicNote(const QString& text)
{
    // The single UTF-16 code units U+2669 to U+266C, matching the four notes listed above.
    return text.size() == 1 && text[0].unicode() >= 0x2669 && text[0].unicode() <= 0x266C;
}

} // namespace

ParticleOverlayView::ParticleOverlayView(ParticleManager& manager, QWidget* parent, const Appearance* appearance)
    : QWidget(parent), m_manager(manager), m_appearance(appearance), m_font(particleFont())
{
    if (m_appearance) {
        connect(m_appearance, &Appearance::isDarkChanged, this, [this] {
            // Cached notes carry the old mode's colours, so they are rebuilt on the next paint.
            m_glyphs.clear();
            update();
        });
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&manager, &ParticleManager::changed, this, qOverload<>(&QWidget::update));
}

QFont ParticleOverlayView::particleFont()
{
    QFont font = QApplication::font();
    // The second family is the fallback for characters the emoji font lacks.
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QApplication::font().family()});
    // A design point is a logical pixel here, as everywhere in the pet's drawing.
    font.setPixelSize(14);
    return font;
}

QPointF ParticleOverlayView::drawnCentre(const ParticleItem& particle, QSizeF overlaySize)
{
    const QPointF c(overlaySize.width() / 2, overlaySize.height() / 2);
    // Uses the same scaling about the centre as paintParticles: on a 200 x 200 overlay, a particle
    // at (150, 100) with scale 2 is drawn centred at (200, 100).
    return c + particle.scale * (QPointF(particle.x, particle.y) - c);
}

bool ParticleOverlayView::showsAnyParticle() const
{
    const QSizeF size = QSizeF(this->size());
    const QRectF box(QPointF(), size);
    for (const ParticleItem& p : m_manager.particles()) {
        // Half a glyph's box around the centre, with room to spare for wide glyphs.
        const double reach = m_font.pixelSize() * p.scale * 1.5;
        if (p.opacity > 0 && box.adjusted(-reach, -reach, reach, reach).contains(drawnCentre(p, size)))
            return true;
    }
    return false;
}

const ParticleOverlayView::Glyph& ParticleOverlayView::glyph(const QString& text, qreal ratio)
{
    // Images are rasterised for one device ratio, so a change of ratio rebuilds every glyph.
    if (ratio != m_glyphRatio) {
        m_glyphs.clear();
        m_glyphRatio = ratio;
    }
    auto it = m_glyphs.find(text);
    if (it != m_glyphs.end())
        return *it;

    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), m_font);
    const QSizeF points = laidOut.size();
    const double imageRatio = ratio * glyphOversampling;
    // At least one pixel each way, so empty text still yields a valid image.
    QImage image(std::max(1, int(std::ceil(points.width() * imageRatio))),
                 std::max(1, int(std::ceil(points.height() * imageRatio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(imageRatio);
    image.fill(Qt::transparent);
    {
        const bool dark = m_appearance && m_appearance->isDark();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Music notes have no colour of their own: drawn from their outlines, filled over a ring. Everything
        // else (colour emoji) draws as it is.
        QPainterPath outline;
        if (isMusicNote(text))
            outline.addText(QPointF(0, 0), m_font, text);
        if (outline.isEmpty()) {
            painter.setFont(m_font);
            painter.drawStaticText(QPointF(0, 0), laidOut);
        } else {
            // addText places the baseline at y = 0, so the outline is moved to centre it in the
            // laid-out box.
            outline.translate(QRectF(QPointF(0, 0), points).center() - outline.boundingRect().center());
            // The 2.4 px stroke is centred on the outline and the fill then covers its inner half,
            // leaving a 1.2 px ring in the opposite colour around the note.
            painter.strokePath(outline, QPen(dark ? Qt::black : Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap,
                                             Qt::RoundJoin));
            painter.fillPath(outline, dark ? Qt::white : Qt::black);
        }
    }
    return *m_glyphs.insert(text, Glyph{image, points});
}

void ParticleOverlayView::paintEvent(QPaintEvent*)
{
    if (m_manager.particles().isEmpty())
        return;
    QPainter painter(this);
    paintParticles(painter);
}

void ParticleOverlayView::paintParticles(QPainter& painter)
{
    const QList<ParticleItem>& particles = m_manager.particles();
    if (particles.isEmpty())
        return;
    // The engine's device, not the widget: the pet view draws this layer into an image of its own.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // Falls back to the widget's own ratio when the painter has no engine.
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform base = painter.worldTransform();
    const QPointF c = QRectF(rect()).center();
    for (const ParticleItem& p : particles) {
        const Glyph& g = glyph(p.text, ratio);
        painter.setOpacity(p.opacity);
        // Moves the overlay centre to the origin, scales, moves it back, then applies the
        // painter's own transform, so particles grow about the centre as in drawnCentre.
        painter.setWorldTransform(QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(p.scale, p.scale) *
                                  QTransform::fromTranslate(c.x(), c.y()) * base);
        const QPointF topLeft(p.x - g.box.width() / 2, p.y - g.box.height() / 2);
        // The image is drawn at its logical size (pixels divided by the image ratio), which is
        // close to the laid-out box.
        painter.drawImage(QRectF(topLeft, g.image.deviceIndependentSize()), g.image);
    }
    // Restoring undoes the per-particle opacity and transform for the caller's painter.
    painter.restore();
}
