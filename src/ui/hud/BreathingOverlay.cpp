#include "BreathingOverlay.h"

#include "core/models/PetState.h"
#include "engine/BreathingEngine.h"
#include "platform/Appearance.h"
#include "ui/hud/FocusKit.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/PaintedWidget.h"
#include "ui/widgets/TactileButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using FocusKit::plainLabel;
using FocusKit::setTextColor;
using ThemeTokens::Weight;
using ThemeTokens::withOpacity;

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

class BreathingOverlay::Circle : public QWidget
{
public:
    Circle(BreathingOverlay& owner, BreathingEngine& engine) : QWidget(&owner), m_owner(owner), m_engine(engine)
    {
        setObjectName(QStringLiteral("breathingCircle"));
        setFixedHeight(kCircleHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = m_owner.m_scheme;
        const QColor primary = ThemeTokens::primary(scheme);
        const QPointF c = QRectF(rect()).center();

        // Glow, scaled about its centre by the coach.
        p.save();
        p.translate(c);
        const double scale = m_engine.puppetScale();
        p.scale(scale, scale);
        QRadialGradient glow(QPointF(0, 0), 70, QPointF(0, 0), 10);
        glow.setColorAt(0, withOpacity(ThemeTokens::mint(), scheme == ColorScheme::dark ? 0.35 : 0.25));
        glow.setColorAt(0.5, withOpacity(ThemeTokens::cyan(), 0.1));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(0, 0), 70, 70);
        p.restore();

        // Track and progress arc, from the top, clockwise.
        const QRectF ring(c - QPointF(55, 55), QSizeF(110, 110));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(primary, 0.08), 6));
        p.drawEllipse(ring);
        const double progress = std::clamp(m_engine.phaseProgress(), 0.0, 1.0);
        if (progress > 0) {
            QLinearGradient stroke(ring.topLeft(), ring.bottomRight());
            stroke.setColorAt(0, ThemeTokens::mint());
            stroke.setColorAt(1, ThemeTokens::cyan());
            p.setPen(QPen(QBrush(stroke), 6, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
            p.drawArc(ring, 90 * 16, -int(std::lround(progress * 360 * 16)));
        }

        // Seconds left above the phase title.
        const QFont countdownFont = ThemeTokens::titleFont(24, Weight::heavy);
        const QFont phaseFont = ThemeTokens::bodyFont(10, Weight::semibold);
        const QString phase = m_owner.phaseTitle();
        const QFontMetricsF countdownMetrics(countdownFont);
        const QFontMetricsF phaseMetrics(phaseFont);
        const QRectF phaseBox =
            phaseMetrics.boundingRect(QRectF(0, 0, 85, 1000), Qt::AlignHCenter | Qt::TextWordWrap, phase);
        const double height = countdownMetrics.height() + 2 + phaseBox.height();
        const double top = c.y() - height / 2;
        p.setFont(countdownFont);
        p.setPen(primary);
        FocusKit::drawFixedDigits(p, QRectF(c.x() - 50, top, 100, countdownMetrics.height()), m_owner.countdown());
        p.setFont(phaseFont);
        p.setPen(ThemeTokens::secondary(scheme));
        p.drawText(QRectF(c.x() - 42.5, top + countdownMetrics.height() + 2, 85, phaseBox.height()),
                   Qt::AlignHCenter | Qt::TextWordWrap, phase);
    }

private:
    BreathingOverlay& m_owner;
    BreathingEngine& m_engine;
};

BreathingOverlay::BreathingOverlay(BreathingEngine& engine, PetState& pet, Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_language(pet.language()), m_scheme(colorScheme(appearance.isDark())),
      m_cycle(new SpringAnimation(0.3, 0.7, this))
{
    setObjectName(QStringLiteral("breathingOverlay"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_circle = new Circle(*this, engine);
    column->addWidget(m_circle);

    m_dots = new PaintedWidget([this](QPainter& p, const QRectF& r) { paintDots(p, r); }, this);
    m_dots->setObjectName(QStringLiteral("breathingDots"));
    m_dots->setFixedHeight(4);
    column->addWidget(m_dots);
    column->addSpacing(kCardSpacing);
    column->addWidget(buildControls());
    m_cycle->jumpTo(double(engine.currentCycle()));
    connect(m_cycle, &QVariantAnimation::valueChanged, m_dots, qOverload<>(&QWidget::update));

    // The coach's tick moves these three 20 times a second: only the circle repaints for them.
    connect(&engine, &BreathingEngine::secondsInPhaseChanged, m_circle, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::phaseProgressChanged, m_circle, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::puppetScaleChanged, m_circle, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::currentPhaseChanged, m_circle, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::currentCycleChanged, this,
            [this](int cycle) { m_cycle->animateTo(double(cycle)); });
    connect(&engine, &BreathingEngine::totalCyclesChanged, m_dots, qOverload<>(&QWidget::update));
    connect(&engine, &BreathingEngine::isActiveChanged, this, &BreathingOverlay::updateControls);
    // The pet announces before it stores: the texts take the language from the announcement.
    connect(&pet, &PetState::languageChanged, this, [this](AppLanguage language) {
        m_language = language;
        updateTexts();
    });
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
    return title(m_engine.currentPhase(), m_language);
}

QWidget* BreathingOverlay::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* wind = new SymbolView(QStringLiteral("wind"), 13, header);
    wind->setColor(ThemeTokens::mint());
    m_title = plainLabel(QStringLiteral("breathingTitle"), ThemeTokens::titleFont(12.5, Weight::bold), header);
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
                   metrics.elidedText(text, Qt::ElideRight, textWidth + 1));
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
    const AppLanguage language = m_language;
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

void BreathingOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    GlassLayers layers = GlassCard{14, false, GlassMaterial::ultraThin, true}.layers(m_scheme);
    layers.tint = QColor();
    layers.shadowColor = QColor();
    layers.rimWidth = 0.8;
    paintGlassBackground(p, r, layers);
    paintGlassRim(p, r, layers);
}
