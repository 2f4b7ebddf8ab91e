#include "BreathingOverlay.h"

#include "core/localization/L10n.h"
#include "engine/BreathingEngine.h"
#include "ui/hud/HUDPage.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/BackdropWidget.h"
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

} // namespace

// Draws, back to front, the glow, the track, the arc and the labels, over a picture of the card beneath. It
// repaints on every coach tick, so each tick repaints only what moved: the stretch of ring the arc grew by,
// the labels when their text changes (once a second), the whole circle when the glow has grown or shrunk
// by half a pixel. The glow and the track are kept in one picture.
class BreathingOverlay::Circle : public BackdropWidget
{
public:
    Circle(BreathingOverlay& owner, BreathingEngine& engine) : BackdropWidget(&owner), m_owner(owner), m_engine(engine)
    {
        setObjectName(QStringLiteral("breathingCircle"));
        // Wide enough for the glow at its full swell; the gaps above and below are the card's spacing.
        setFixedSize(kGlowSide, kCircleHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_arcProgress = std::clamp(engine.phaseProgress(), 0.0, 1.0);
    }

    // A new breath scale repaints the circle once the glow's edge has moved half a device pixel: smaller
    // steps do not show in a soft gradient.
    void setScale(double scale)
    {
        const int step = glowStep(scale, devicePixelRatioF());
        if (step == m_glowStep)
            return;
        m_glowStep = step;
        updateStep(rect());
    }
    // Progress, seconds and phase: the stretch of ring between the old and the new end of the arc, and the
    // labels when their text changed. Worked out once the coach's tick is over, when it has stored all three.
    void updateRing()
    {
        if (m_ringPending)
            return;
        m_ringPending = true;
        QMetaObject::invokeMethod(
            this, [this] { syncRing(); }, Qt::QueuedConnection);
    }

private:
    void syncRing()
    {
        m_ringPending = false;
        const double progress = std::clamp(m_engine.phaseProgress(), 0.0, 1.0);
        QRect dirty;
        if (progress != m_arcProgress) {
            dirty |= arcBounds(m_arcProgress, progress);
            m_arcProgress = progress;
        }
        const QRect labels = m_labelsRect;
        if (updateLabels())
            dirty |= labels | m_labelsRect;
        if (!dirty.isEmpty())
            updateStep(dirty);
    }

    // Where the arc between `from` and `to` (fractions of a turn from the top) is drawn, with its ends; the
    // whole ring when it shrinks.
    QRect arcBounds(double from, double to) const
    {
        const QPointF c = QRectF(rect()).center();
        if (to < from)
            return QRectF(c - QPointF(kRingReach, kRingReach), QSizeF(2 * kRingReach, 2 * kRingReach)).toAlignedRect();
        auto at = [c](double turn) {
            const double angle = turn * 2 * M_PI;
            return QPointF(c.x() + kRingRadius * std::sin(angle), c.y() - kRingRadius * std::cos(angle));
        };
        QRectF bounds(at(from), at(to));
        bounds = bounds.normalized();
        for (const double quarter : {0.25, 0.5, 0.75}) {
            if (from < quarter && quarter < to)
                bounds |= QRectF(at(quarter), QSizeF(0, 0));
        }
        const double reach = kRingReach - kRingRadius;
        return bounds.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    }

protected:
    void paintContent(QPainter& p) override
    {
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = m_owner.m_look.scheme;
        const double dpr = devicePixelRatioF();
        const QPointF c = QRectF(rect()).center();
        if (scheme != m_scheme || dpr != m_dpr) {
            m_scheme = scheme;
            m_dpr = dpr;
            m_track = makeTrack(scheme, dpr);
            m_ring = makeRing(dpr);
        }
        m_glowStep = glowStep(m_engine.puppetScale(), dpr);
        updateLabels();

        // The glow at the coach's breath scale and the track, over what lies beneath.
        const BaseKey key{m_glowStep, scheme, dpr};
        if (key != m_baseKey) {
            m_baseKey = key;
            m_base = makeBase(c, dpr);
        }
        p.drawImage(QPoint(0, 0), m_base);

        // Progress arc from the top, clockwise: the ring picture cut to the swept sector, with round ends.
        // Stroking the arc itself on every tick costs several times more.
        const double progress = std::clamp(m_engine.phaseProgress(), 0.0, 1.0);
        if (progress > 0) {
            const QRectF ring(c - QPointF(kRingRadius, kRingRadius), QSizeF(2 * kRingRadius, 2 * kRingRadius));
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
                    const QPointF end(c.x() + kRingRadius * std::sin(angle), c.y() - kRingRadius * std::cos(angle));
                    p.setBrush(ringColor(ring, end));
                    p.drawEllipse(end, 3, 3);
                }
            } else {
                p.drawPixmap(corner, m_ring);
            }
        }

        // Seconds left above the phase title.
        p.drawPixmap(m_labelsRect.topLeft(), m_labels);
    }

private:
    static constexpr int kGlowSide = 164;
    // The arc's centre line, and how far from the centre its stroke, round ends and smoothing reach.
    static constexpr double kRingRadius = 55;
    static constexpr double kRingReach = 61;

    // The glow's radius in half device pixels.
    static int glowStep(double scale, double dpr) { return int(std::lround(2 * 70 * scale * dpr)); }

    struct BaseKey
    {
        int glowStep = 0;
        ColorScheme scheme = ColorScheme::light;
        double dpr = 0;
        bool operator==(const BaseKey&) const = default;
    };

    static QPixmap blank(QSizeF size, double dpr)
    {
        QPixmap pixmap((size * dpr).toSize());
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }

    // What lies beneath, with the glow of the current step about `c` and the track over it.
    QImage makeBase(QPointF c, double dpr) const
    {
        QImage base((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        base.setDevicePixelRatio(dpr);
        base.fill(Qt::transparent);
        QPainter p(&base);
        p.setRenderHint(QPainter::Antialiasing);
        const double radius = m_glowStep / (2 * dpr);
        QRadialGradient glow(c, radius, c, radius * 10 / 70);
        glow.setColorAt(0, withOpacity(ThemeTokens::mint(), m_baseKey.scheme == ColorScheme::dark ? 0.35 : 0.25));
        glow.setColorAt(0.5, withOpacity(ThemeTokens::cyan(), 0.1));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, radius, radius);
        const QSizeF track = m_track.deviceIndependentSize();
        p.drawPixmap(c - QPointF(track.width() / 2, track.height() / 2), m_track);
        return base;
    }

    // Makes the labels' picture for the coach's seconds and phase; false when it is the one made last.
    bool updateLabels()
    {
        const QString countdown = m_owner.countdown();
        const QString phase = m_owner.phaseTitle();
        const ColorScheme scheme = m_owner.m_look.scheme;
        const double dpr = devicePixelRatioF();
        const QString key = countdown + QChar(u'\n') + phase + QChar(u'\n') + QString::number(int(scheme)) +
                            QChar(u'\n') + QString::number(dpr);
        if (key == m_labelsKey)
            return false;
        m_labelsKey = key;
        m_labels = makeLabels(countdown, phase, scheme, dpr);
        const QSizeF size = m_labels.deviceIndependentSize();
        const QPointF c = QRectF(rect()).center();
        const QPoint at(qRound(c.x() - size.width() / 2), qRound(c.y() - size.height() / 2));
        m_labelsRect = QRectF(at, size).toAlignedRect();
        return true;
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
    // What the last repaint asked for showed: the glow's step and the arc's end.
    int m_glowStep = 0;
    bool m_ringPending = false;
    double m_arcProgress = 0;
    std::optional<ColorScheme> m_scheme;
    double m_dpr = 0;
    QPixmap m_track;
    QPixmap m_ring;
    QImage m_base;
    BaseKey m_baseKey;
    QPixmap m_labels;
    QRect m_labelsRect;
    QString m_labelsKey;
};

BreathingOverlay::BreathingOverlay(BreathingEngine& engine, const HUDLook& look, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_look(look), m_cycle(new SpringAnimation(0.3, 0.7, this))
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
    connect(&engine, &BreathingEngine::currentPhaseChanged, this, [this] { m_circle->updateRing(); });
    connect(&engine, &BreathingEngine::currentCycleChanged, this,
            [this](int cycle) { m_cycle->animateTo(double(cycle)); });
    connect(&engine, &BreathingEngine::totalCyclesChanged, m_dots, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::isActiveChanged, this, &BreathingOverlay::updateControls);
    refresh();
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
    return title(m_engine.currentPhase(), m_look.language);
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
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), r.adjusted(1, 1, -1, -1), m_look.secondary());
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
        const QColor primary = m_look.primary();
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

void BreathingOverlay::refresh()
{
    setTextColor(m_title, m_look.primary());
    m_title->setText(L10n::breathingTitle(m_look.language));
    m_begin->setLabelText(L10n::breathingBegin(m_look.language));
    m_pause->setLabelText(L10n::pauseButton(m_look.language));
    m_finish->setLabelText(L10n::breathingFinish(m_look.language));
    // The card and every part of it repaint whole: the circle retakes what lies beneath for the new look.
    BackdropWidget::repaintForNewLook(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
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
    const QColor rest = withOpacity(m_look.primary(), 0.12);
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
    GlassLayers layers = GlassCard{14, false, GlassMaterial::ultraThin, true}.layers(m_look.scheme);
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
