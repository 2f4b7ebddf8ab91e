#include "ParticleOverlayView.h"

#include <QApplication>
#include <QPainter>

ParticleOverlayView::ParticleOverlayView(ParticleManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_font(particleFont())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&manager, &ParticleManager::changed, this, qOverload<>(&QWidget::update));
}

QFont ParticleOverlayView::particleFont()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QApplication::font().family()});
    // A design point is a logical pixel here, as everywhere in the pet's drawing.
    font.setPixelSize(14);
    return font;
}

QPointF ParticleOverlayView::drawnCentre(const ParticleItem& particle, QSizeF overlaySize)
{
    const QPointF c(overlaySize.width() / 2, overlaySize.height() / 2);
    return c + particle.scale * (QPointF(particle.x, particle.y) - c);
}

const QStaticText& ParticleOverlayView::glyph(const QString& text)
{
    auto it = m_glyphs.find(text);
    if (it == m_glyphs.end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), m_font);
        it = m_glyphs.insert(text, laidOut);
    }
    return *it;
}

void ParticleOverlayView::paintEvent(QPaintEvent*)
{
    const QList<ParticleItem>& particles = m_manager.particles();
    if (particles.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(m_font);
    const QPointF c = QRectF(rect()).center();
    for (const ParticleItem& p : particles) {
        const QStaticText& text = glyph(p.text);
        const QSizeF size = text.size();
        painter.setOpacity(p.opacity);
        painter.setTransform(QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(p.scale, p.scale) *
                             QTransform::fromTranslate(c.x(), c.y()));
        painter.drawStaticText(QPointF(p.x - size.width() / 2, p.y - size.height() / 2), text);
    }
}
