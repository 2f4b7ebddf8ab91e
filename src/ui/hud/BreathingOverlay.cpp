#include "BreathingOverlay.h"

#include "core/models/PetState.h"
#include "engine/BreathingEngine.h"
#include "platform/Appearance.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"
#include "ui/theme/TextFit.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

using ThemeTokens::Weight;
using ThemeTokens::withOpacity;
using WidgetKit::label;
using WidgetKit::setTextColor;

namespace {

constexpr double kPhaseSeconds = 4;
// The circle's row is 120 high; the glow (140, 161 at full swell) reaches into the gaps around it, so the
// widget takes those gaps in and the layout leaves them out.
constexpr int kCircleRow = 120;
constexpr int kCardSpacing = 16;
constexpr int kCircleHeight = kCircleRow + 2 * kCardSpacing;

QString pick(AppLanguage language, const char* english, const char* indonesian)
{
    return QString::fromUtf8(language == AppLanguage::en ? english : indonesian);
}

} // namespace

// Draws, back to front, the glow, the track, the arc and the labels. It repaints on every coach tick, so
// all but the arc comes from pictures made once: the glow and the track for each scheme, the labels for
// each text (they change once a second).
class BreathingOverlay::Circle : public QWidget
{
public:
    Circle(BreathingOverlay& owner, BreathingEngine& engine) : QWidget(&owner), m_owner(owner), m_engine(engine)
    {
        setObjectName(QStringLiteral("breathingCircle"));
        // Wide enough for the glow at its full swell; the gaps above and below are the card's spacing.
        setFixedSize(kGlowSide, kCircleHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // A new breath scale repaints the whole circle (the glow changes); an equal one nothing.
    void setScale(double scale)
    {
        if (scale == m_lastScale)
            return;
        m_lastScale = scale;
        update();
    }
    // Progress and seconds change only the ring and the labels inside it.
    void updateRing()
    {
        const QPoint c = rect().center();
        update(QRect(c - QPoint(62, 62), QSize(125, 125)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = m_owner.m_scheme;
        const double dpr = devicePixelRatioF();
        const QPointF c = QRectF(rect()).center();
        if (scheme != m_scheme || dpr != m_dpr) {
            m_scheme = scheme;
            m_dpr = dpr;
            m_glow = makeGlow(scheme, kMaxScale, dpr);
            m_glowAtRest = makeGlow(scheme, 1.0, dpr);
            m_track = makeTrack(scheme, dpr);
            m_ring = makeRing(dpr);
            m_labelsKey.clear();
        }

        // Glow, scaled about its centre by the coach. At rest and at full swell (the two holds) it is drawn
        // as made; in between, scaled without smoothing, which a soft gradient does not show.
        const double scale = m_engine.puppetScale();
        const QPixmap& glow = scale <= 1.0 ? m_glowAtRest : m_glow;
        const double drawn = scale <= 1.0 ? 1.0 : scale / kMaxScale;
        const QSizeF glowSize = glow.deviceIndependentSize() * drawn;
        const QRectF glowRect(c - QPointF(glowSize.width() / 2, glowSize.height() / 2), glowSize);
        if (drawn == 1.0)
            p.drawPixmap(glowRect.topLeft(), glow);
        else
            p.drawPixmap(glowRect, glow, QRectF(QPointF(0, 0), QSizeF(glow.size())));
        const QSizeF track = m_track.deviceIndependentSize();
        p.drawPixmap(c - QPointF(track.width() / 2, track.height() / 2), m_track);

        // Progress arc from the top, clockwise: the ring picture cut to the swept sector, with round ends.
        // Stroking the arc itself on every tick costs several times more.
        const double progress = std::clamp(m_engine.phaseProgress(), 0.0, 1.0);
        if (progress > 0) {
            const QRectF ring(c - QPointF(55, 55), QSizeF(110, 110));
            const QSizeF side = m_ring.deviceIndependentSize();
            const QPointF corner = c - QPointF(side.width() / 2, side.height() / 2);
            if (progress < 1) {
                // The sector filled with the ring picture: one small antialiased polygon, no clip mask.
                QBrush texture(m_ring);
                texture.setTransform(QTransform::fromTranslate(corner.x(), corner.y()));
                p.setPen(Qt::NoPen);
                p.setBrush(texture);
                p.drawPie(ring.adjusted(-4.5, -4.5, 4.5, 4.5), 90 * 16, -int(std::lround(progress * 360 * 16)));
                p.setPen(Qt::NoPen);
                for (const double turn : {0.0, progress}) {
                    const double angle = turn * 2 * M_PI;
                    const QPointF end(c.x() + 55 * std::sin(angle), c.y() - 55 * std::cos(angle));
                    p.setBrush(ringColor(ring, end));
                    p.drawEllipse(end, 3, 3);
                }
            } else {
                p.drawPixmap(corner, m_ring);
            }
        }

        // Seconds left above the phase title.
        const QString countdown = m_owner.countdown();
        const QString phase = m_owner.phaseTitle();
        const QString key = countdown + QChar(u'\n') + phase;
        if (key != m_labelsKey) {
            m_labelsKey = key;
            m_labels = makeLabels(countdown, phase, scheme, dpr);
        }
        const QSizeF labels = m_labels.deviceIndependentSize();
        p.drawPixmap(c - QPointF(labels.width() / 2, labels.height() / 2), m_labels);
    }

private:
    static constexpr int kGlowSide = 164;
    // The coach's largest breath scale.
    static constexpr double kMaxScale = 1.15;

    static QPixmap blank(QSizeF size, double dpr)
    {
        QPixmap pixmap((size * dpr).toSize());
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }

    // The glow at `scale`.
    static QPixmap makeGlow(ColorScheme scheme, double scale, double dpr)
    {
        const double radius = 70 * scale;
        QPixmap pixmap = blank(QSizeF(2 * radius, 2 * radius), dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(radius, radius);
        QRadialGradient glow(c, radius, c, 10 * scale);
        glow.setColorAt(0, withOpacity(ThemeTokens::mint(), scheme == ColorScheme::dark ? 0.35 : 0.25));
        glow.setColorAt(0.5, withOpacity(ThemeTokens::cyan(), 0.1));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, radius, radius);
        return pixmap;
    }

    static QPixmap makeTrack(ColorScheme scheme, double dpr)
    {
        QPixmap pixmap = blank(QSizeF(120, 120), dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withOpacity(ThemeTokens::primary(scheme), 0.08), 6));
        p.drawEllipse(QRectF(5, 5, 110, 110));
        return pixmap;
    }

    // The whole progress ring: mint at the top-left corner of its square to cyan at the bottom-right.
    static QPixmap makeRing(double dpr)
    {
        QPixmap pixmap = blank(QSizeF(120, 120), dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring(5, 5, 110, 110);
        QLinearGradient stroke(ring.topLeft(), ring.bottomRight());
        stroke.setColorAt(0, ThemeTokens::mint());
        stroke.setColorAt(1, ThemeTokens::cyan());
        p.setPen(QPen(QBrush(stroke), 6));
        p.drawEllipse(ring);
        return pixmap;
    }

    // The ring's colour at `point`, for its round ends.
    static QColor ringColor(const QRectF& ring, const QPointF& point)
    {
        const QPointF axis = ring.bottomRight() - ring.topLeft();
        const QPointF along = point - ring.topLeft();
        const double t = std::clamp(QPointF::dotProduct(along, axis) / QPointF::dotProduct(axis, axis), 0.0, 1.0);
        return ThemeTokens::mix(ThemeTokens::mint(), ThemeTokens::cyan(), t);
    }

    static QPixmap makeLabels(const QString& countdown, const QString& phase, ColorScheme scheme, double dpr)
    {
        const QFont countdownFont = ThemeTokens::titleFont(24, Weight::heavy);
        const QFont phaseFont = ThemeTokens::bodyFont(10, Weight::semibold);
        const QFontMetricsF countdownMetrics(countdownFont);
        const QRectF phaseBox =
            QFontMetricsF(phaseFont).boundingRect(QRectF(0, 0, 85, 1000), Qt::AlignHCenter | Qt::TextWordWrap, phase);
        const double width = 100;
        const double height = countdownMetrics.height() + 2 + phaseBox.height();
        QPixmap pixmap = blank(QSizeF(width, std::ceil(height)), dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(countdownFont);
        p.setPen(ThemeTokens::primary(scheme));
        WidgetKit::drawFixedDigits(p, QRectF(0, 0, width, countdownMetrics.height()), countdown);
        p.setFont(phaseFont);
        p.setPen(ThemeTokens::secondary(scheme));
        p.drawText(QRectF((width - 85) / 2, countdownMetrics.height() + 2, 85, phaseBox.height()),
                   Qt::AlignHCenter | Qt::TextWordWrap, phase);
        return pixmap;
    }

    BreathingOverlay& m_owner;
    BreathingEngine& m_engine;
    double m_lastScale = 1.0;
    std::optional<ColorScheme> m_scheme;
    double m_dpr = 0;
    QPixmap m_glow;
    QPixmap m_glowAtRest;
    QPixmap m_track;
    QPixmap m_ring;
    QPixmap m_labels;
    QString m_labelsKey;
};

BreathingOverlay::BreathingOverlay(BreathingEngine& engine, PetState& pet, Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_pet(pet), m_scheme(colorScheme(appearance.isDark())),
      m_cycle(new SpringAnimation(0.3, 0.7, this))
{
    setObjectName(QStringLiteral("breathingOverlay"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_circle = new Circle(*this, engine);
    column->addWidget(m_circle, 0, Qt::AlignHCenter);

    m_dots = new PaintedWidget([this](QPainter& p, const QRectF& r) { paintDots(p, r); }, this);
    m_dots->setObjectName(QStringLiteral("breathingDots"));
    m_dots->setFixedHeight(4);
    column->addWidget(m_dots);
    column->addSpacing(kCardSpacing);
    column->addWidget(buildControls());
    m_cycle->jumpTo(double(engine.currentCycle()));
    connect(m_cycle, &QVariantAnimation::valueChanged, m_dots, qOverload<>(&QWidget::update));

    // The coach's tick moves these three 20 times a second: only the circle repaints for them, and only
    // its ring unless the breath scale moved.
    connect(&engine, &BreathingEngine::secondsInPhaseChanged, this, [this] { m_circle->updateRing(); });
    connect(&engine, &BreathingEngine::phaseProgressChanged, this, [this] { m_circle->updateRing(); });
    connect(&engine, &BreathingEngine::puppetScaleChanged, this, [this](double scale) { m_circle->setScale(scale); });
    connect(&engine, &BreathingEngine::currentPhaseChanged, m_circle, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::currentCycleChanged, this,
            [this](int cycle) { m_cycle->animateTo(double(cycle)); });
    connect(&engine, &BreathingEngine::totalCyclesChanged, m_dots, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::isActiveChanged, this, &BreathingOverlay::updateControls);
    connect(&pet, &PetState::languageChanged, this, &BreathingOverlay::updateTexts);
    connect(&appearance, &Appearance::isDarkChanged, this, [this](bool dark) {
        m_scheme = colorScheme(dark);
        setTextColor(m_title, ThemeTokens::primary(m_scheme));
        update();
        for (QWidget* child : findChildren<QWidget*>())
            child->update();
    });
    setTextColor(m_title, ThemeTokens::primary(m_scheme));
    updateTexts();
    updateControls(engine.isActive());
}

QString BreathingOverlay::countdownText(double secondsInPhase)
{
    const double left = std::max(0.0, kPhaseSeconds - secondsInPhase);
    return QString::number(qint64(std::ceil(left))) + QStringLiteral("s");
}

QString BreathingOverlay::countdown() const
{
    return countdownText(m_engine.secondsInPhase());
}

QWidget* BreathingOverlay::circle() const
{
    return m_circle;
}

QString BreathingOverlay::phaseTitle() const
{
    return title(m_engine.currentPhase(), m_pet.language());
}

QWidget* BreathingOverlay::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* wind = new SymbolView(QStringLiteral("wind"), 13, header);
    wind->setColor(ThemeTokens::mint());
    m_title = label(QStringLiteral("breathingTitle"), ThemeTokens::titleFont(12.5, Weight::bold), header);
    row->addWidget(wind);
    row->addWidget(m_title);
    row->addStretch(1);
    m_close = new PaintedButton(header);
    m_close->setObjectName(QStringLiteral("breathingCloseButton"));
    m_close->setFixedSize(16, 16);
    m_close->setLabelPainter([this](QPainter& p, const QRectF& r) {
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), r.adjusted(1, 1, -1, -1),
                       ThemeTokens::secondary(m_scheme));
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        m_engine.stop();
        if (onClose)
            onClose();
    });
    row->addWidget(m_close);
    return header;
}

TactileButton* BreathingOverlay::controlButton(const char* objectName, const QString& symbol, double fontSize,
                                               Weight weight, int padding, bool filled)
{
    auto* button = new TactileButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    const QFont font = ThemeTokens::titleFont(fontSize, weight);
    button->setFixedHeight(int(std::ceil(QFontMetricsF(font).height())) + 2 * padding);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setLabelPainter([this, button, symbol, font, filled](QPainter& p, const QRectF& r) {
        const QColor primary = ThemeTokens::primary(m_scheme);
        const QColor ink = filled ? QColor(Qt::white) : primary;
        p.setPen(Qt::NoPen);
        p.setBrush(filled ? ThemeTokens::mint() : withOpacity(primary, 0.08));
        p.drawPath(glassShape(r, 8));
        const QString text = button->labelText();
        const QFontMetricsF metrics(font);
        const double side = font.pointSizeF() * 0.9;
        const double textWidth = std::min(metrics.horizontalAdvance(text), r.width() - side - 5 - 8);
        const double left = r.center().x() - (side + 5 + textWidth) / 2;
        Symbols::paint(p, symbol, QRectF(left, r.center().y() - side / 2, side, side), ink);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(left + side + 5, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   TextFit::elided(metrics, text, textWidth + 1));
    });
    return button;
}

QWidget* BreathingOverlay::buildControls()
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_begin = controlButton("breathingBeginButton", QStringLiteral("play.fill"), 11.5, Weight::bold, 8, true);
    m_pause = controlButton("breathingPauseButton", QStringLiteral("stop.fill"), 11, Weight::semibold, 7, false);
    m_finish = controlButton("breathingFinishButton", QStringLiteral("checkmark"), 11, Weight::bold, 7, true);
    m_begin->setParent(controls);
    m_pause->setParent(controls);
    m_finish->setParent(controls);
    row->addWidget(m_begin);
    row->addWidget(m_pause);
    row->addWidget(m_finish);
    connect(m_begin, &QAbstractButton::clicked, this, [this] { m_engine.start(); });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { m_engine.stop(); });
    connect(m_finish, &QAbstractButton::clicked, this, [this] {
        m_engine.finishSession();
        if (onClose)
            onClose();
    });
    return controls;
}

void BreathingOverlay::updateTexts()
{
    const AppLanguage language = m_pet.language();
    m_title->setText(pick(language, "Box Breathing (4-4-4-4)", "Pernapasan Kotak (4-4-4-4)"));
    m_begin->setLabelText(pick(language, "Begin 1-Min Exercise", "Mulai Latihan (1 Menit)"));
    m_pause->setLabelText(pick(language, "Pause", "Jeda"));
    m_finish->setLabelText(pick(language, "Finish", "Selesai"));
    m_begin->update();
    m_pause->update();
    m_finish->update();
    m_circle->update();
}

void BreathingOverlay::updateControls(bool isActive)
{
    m_begin->setVisible(!isActive);
    m_pause->setVisible(isActive);
    m_finish->setVisible(isActive);
}

void BreathingOverlay::paintDots(QPainter& p, const QRectF& r) const
{
    const int total = std::max(1, m_engine.totalCycles());
    const int current = m_engine.currentCycle();
    const double moving = m_cycle->value().toDouble();
    auto widthOf = [moving](int n) { return 12 + 8 * std::max(0.0, 1 - std::abs(n - moving)); };
    double width = 6.0 * (total - 1);
    for (int n = 1; n <= total; ++n)
        width += widthOf(n);
    double x = r.center().x() - width / 2;
    const QColor rest = withOpacity(ThemeTokens::primary(m_scheme), 0.12);
    for (int n = 1; n <= total; ++n) {
        const double w = widthOf(n);
        fillCapsule(p, QRectF(x, r.top(), w, 4), n <= current ? ThemeTokens::mint() : rest);
        x += w + 6;
    }
}

void BreathingOverlay::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    GlassLayers layers = GlassCard{14, false, GlassMaterial::ultraThin, true}.layers(m_scheme);
    layers.tint = QColor();
    layers.shadowColor = QColor();
    layers.rimWidth = 0.8;
    // The circle's repaints lie well inside the card, away from its corners and rim: the base alone, as a
    // plain fill, is all that shows there.
    const QRect inside = rect().adjusted(int(layers.cornerRadius), int(layers.cornerRadius), -int(layers.cornerRadius),
                                         -int(layers.cornerRadius));
    if (inside.contains(event->rect())) {
        p.fillRect(event->rect(), layers.base);
        return;
    }
    paintGlassBackground(p, r, layers);
    paintGlassRim(p, r, layers);
}
