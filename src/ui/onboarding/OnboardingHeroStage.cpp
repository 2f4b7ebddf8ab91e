/*
 * Builds the onboarding hero stage: it paints its own plate, glow, pedestal and chevron shadows,
 * and places two top badges, two chevrons and a rig view that draws the preview puppet. The rig
 * view repaints on every display tick while shown, so it keeps an image of what lies beneath it:
 * the screen's card, then this stage's own painting. That image is rebuilt only after
 * backgroundChanged(), which retranslate(), applyLook() and the rig's own resize and move all
 * call. Chevron clicks go straight to the view model; the stage learns of the result when the
 * screen calls retranslate() and applyLook() again.
 */
#include "OnboardingHeroStage.h"

#include "core/localization/L10n.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/puppet/DisplayTicker.h"
#include "ui/puppet/PuppetPetView.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/SoftShadow.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/PaintedWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>

#include <functional>

using ThemeTokens::withOpacity;

namespace {

// The puppet is drawn 8 % larger than the rig's square and 4 points higher, so on the 124-point
// square it spans about 134 points and the widget's edges clip the overflow.
constexpr double kRigScale = 1.08;
constexpr double kRigLift = 4;
// Side of each square chevron button; placeChildren() uses it to centre and inset them, and
// paintStage() uses half of it as the shadow's corner radius, which makes each shadow round.
constexpr int kChevron = 28;
// The rig's square: the puppet's 100-point stage, scaled and lifted, with room to spare. Only this square
// is redrawn on each frame.
constexpr int kRigSide = 124;

} // namespace

// Draws the hidden puppet view scaled about its centre and lifted, on every tick of the display clock
// while the stage is shown; the puppet view itself is never shown. What lies under the rig is kept in an
// image made when the screen's look changes, so a frame repaints only the rig's square and nothing under it.
class OnboardingRigView : public QWidget
{
public:
    // `paintUnder` paints, in the rig's coordinates, what the screen draws under the rig.
    OnboardingRigView(PuppetPetView* puppet, DisplayTicker& ticker, std::function<void(QPainter&)> paintUnder,
                      QWidget* parent)
        : QWidget(parent), m_holder(new QWidget(this)), m_puppet(puppet), m_ticker(ticker),
          m_paintUnder(std::move(paintUnder))
    {
        // Clicks pass through the rig to the stage. The opaque-paint flag tells Qt not to repaint
        // the parent under the rig on each frame; that holds because paintEvent() first copies the
        // whole captured background in Source mode.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The hidden holder keeps the puppet view alive but off screen, so it can still be
        // rendered into the rig's painter; as its parent, the rig also owns and deletes it.
        m_holder->hide();
        m_puppet->setParent(m_holder);
    }
    // Drops the ticker hold if the rig is destroyed while still shown, so the ticker is not left
    // acquired.
    ~OnboardingRigView() override { hold(false); }

    // What lies under the rig changed (colours, scheme, layout).
    void backgroundChanged()
    {
        // A null image makes the next paintEvent() capture the background again.
        m_background = QImage();
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The holder and puppet follow the rig's size, so render() draws the puppet in the same
        // rectangle as the rig.
        m_holder->resize(size());
        m_puppet->setGeometry(rect());
        backgroundChanged();
    }
    // After a move, a different part of the card and stage lies under the rig.
    void moveEvent(QMoveEvent*) override { backgroundChanged(); }
    void showEvent(QShowEvent*) override { hold(true); }
    void hideEvent(QHideEvent*) override { hold(false); }
    void paintEvent(QPaintEvent*) override
    {
        // A change of device pixel ratio, such as a move to another screen, also forces a new
        // capture at the new resolution.
        const double dpr = devicePixelRatioF();
        if (m_background.isNull() || m_background.devicePixelRatio() != dpr)
            captureBackground(dpr);
        QPainter painter(this);
        // Source mode copies the cached pixels as they are, alpha included, so the frame starts
        // from a known state; the puppet is then blended over it in SourceOver.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(), m_background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scales about the centre, then lifts. With the 124 square, centre (62, 62): the puppet's
        // centre lands at (62, 58) and its top-left corner at about (-4.96, -8.96).
        const QPointF c = QRectF(rect()).center();
        painter.translate(c.x(), c.y() - kRigLift);
        painter.scale(kRigScale, kRigScale);
        painter.translate(-c);
        // DrawChildren without DrawWindowBackground paints the puppet and its children but not a
        // background of its own; the empty region means the whole widget.
        m_puppet->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

private:
    void captureBackground(double dpr)
    {
        // The image is sized in device pixels and tagged with the ratio, so the painter below
        // works in the rig's logical coordinates. The transparent fill leaves any part that
        // paintUnder does not cover transparent.
        m_background = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_background.setDevicePixelRatio(dpr);
        m_background.fill(Qt::transparent);
        QPainter painter(&m_background);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paintUnder(painter);
    }

    void hold(bool on)
    {
        // The m_holding flag makes repeated calls harmless, so show, hide and the destructor each
        // acquire or release the ticker at most once per state change.
        if (on == m_holding)
            return;
        m_holding = on;
        if (on) {
            connect(&m_ticker, &DisplayTicker::tick, this, qOverload<>(&QWidget::update));
            m_ticker.acquire();
        } else {
            // A null slot removes every connection from the ticker's tick signal to this rig.
            disconnect(&m_ticker, &DisplayTicker::tick, this, nullptr);
            m_ticker.release();
        }
    }

    QWidget* m_holder;
    PuppetPetView* m_puppet;
    DisplayTicker& m_ticker;
    std::function<void(QPainter&)> m_paintUnder;
    QImage m_background;
    bool m_holding = false;
};

OnboardingHeroStage::OnboardingHeroStage(OnboardingView& screen, const PuppetSources& sources, QWidget* parent)
    : QWidget(parent), m_screen(screen)
{
    setObjectName(QStringLiteral("heroStage"));
    setFixedHeight(stageHeight);

    // Created without a parent; the rig's constructor reparents it into its hidden holder.
    m_puppet = new PuppetPetView(screen.viewModel().previewState(), sources);
    m_puppet->setObjectName(QStringLiteral("previewPuppet"));
    m_rig = new OnboardingRigView(
        m_puppet, sources.ticker,
        [this](QPainter& p) {
            // Runs only from the rig's paint event, after m_rig is set. It first draws the
            // screen's card shifted by the rig's position in the screen's coordinates. After the
            // restore, it draws this stage shifted by the rig's position in the stage. The result
            // is what the screen shows under the rig.
            const QPoint inStage = m_rig->pos();
            p.save();
            p.translate(-QPointF(mapTo(&m_screen, inStage)));
            m_screen.paintCard(p);
            p.restore();
            p.translate(-QPointF(inStage));
            paintStage(p);
        },
        this);

    // Badge row along the top edge.
    const QColor mint = ThemeTokens::mint();
    m_tag = new PaintedWidget(
        [mint](QPainter& p, const QRectF& r) {
            fillCapsule(p, r, withOpacity(mint, 0.14));
            strokeCapsule(p, r, withOpacity(mint, 0.3), 0.75);
            // The dot and its glow.
            const QPointF dot(r.left() + 8 + 2.75, r.center().y());
            QRadialGradient glow(dot, 5.5);
            glow.setColorAt(0, withOpacity(mint, 0.8));
            glow.setColorAt(1, withOpacity(mint, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(dot, 5.5, 5.5);
            p.setBrush(mint);
            p.drawEllipse(dot, 2.75, 2.75);
        },
        this);
    auto* tagLayout = new QHBoxLayout(m_tag);
    // The left margin of 8 + 5 + 5 leaves room for the painted dot and its glow before the text
    // starts.
    tagLayout->setContentsMargins(8 + 5 + 5, 3, 8, 3);
    m_tagText = new QLabel(m_tag);
    m_tagText->setObjectName(QStringLiteral("rigTag"));
    m_tagText->setTextFormat(Qt::PlainText);
    m_tagText->setFont(ThemeTokens::monoFont(8.5, ThemeTokens::Weight::bold));
    // The tag's mint is the same in every scheme, so its palette is set once here, while the
    // archetype text's colour is set in applyLook().
    QPalette tagPalette = m_tagText->palette();
    tagPalette.setColor(QPalette::WindowText, mint);
    m_tagText->setPalette(tagPalette);
    tagLayout->addWidget(m_tagText);

    m_archetype = new PaintedWidget(
        [this](QPainter& p, const QRectF& r) {
            // The scheme is read at paint time, so the update() in applyLook() is enough to
            // recolour the capsule.
            const QColor primary = ThemeTokens::primary(m_screen.scheme());
            fillCapsule(p, r, withOpacity(primary, 0.04));
            strokeCapsule(p, r, withOpacity(primary, 0.08), 0.75);
        },
        this);
    auto* archetypeLayout = new QHBoxLayout(m_archetype);
    archetypeLayout->setContentsMargins(8, 3, 8, 3);
    m_archetypeText = new QLabel(m_archetype);
    m_archetypeText->setObjectName(QStringLiteral("archetypeBadge"));
    m_archetypeText->setTextFormat(Qt::PlainText);
    m_archetypeText->setFont(ThemeTokens::monoFont(8.5, ThemeTokens::Weight::bold));
    archetypeLayout->addWidget(m_archetypeText);

    // The chevrons.
    auto chevron = [this](const char* name, const QString& symbol) {
        auto* button = new PaintedButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(kChevron, kChevron);
        // An ultra-thin glass disc with a faint white rim, and the symbol in an 11-point square at
        // the centre.
        button->setLabelPainter([this, symbol](QPainter& p, const QRectF& r) {
            const ColorScheme scheme = m_screen.scheme();
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(ThemeTokens::window(scheme), materialOpacity(GlassMaterial::ultraThin)));
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withOpacity(Qt::white, 0.25), 0.8));
            p.drawEllipse(r.adjusted(0.4, 0.4, -0.4, -0.4));
            const QRectF glyph(r.center() - QPointF(5.5, 5.5), QSizeF(11, 11));
            Symbols::paint(p, symbol, glyph, withOpacity(ThemeTokens::primary(scheme), 0.7));
        });
        return button;
    };
    m_previous = chevron("previousSpeciesButton", QStringLiteral("chevron.left"));
    m_next = chevron("nextSpeciesButton", QStringLiteral("chevron.right"));
    OnboardingViewModel& model = screen.viewModel();
    // The stage only forwards the clicks; the new species reaches it later, when the screen calls
    // retranslate() and applyLook() again.
    connect(m_previous, &QAbstractButton::clicked, &model, &OnboardingViewModel::selectPreviousSpecies);
    connect(m_next, &QAbstractButton::clicked, &model, &OnboardingViewModel::selectNextSpecies);

    // Texts come first because placeChildren() sizes the badges from their labels.
    retranslate();
    applyLook();
}

OnboardingHeroStage::~OnboardingHeroStage() = default;

void OnboardingHeroStage::retranslate()
{
    const AppLanguage language = m_screen.language();
    m_tagText->setText(L10n::skeletalTag(language));
    m_archetypeText->setText(m_screen.viewModel().archetypeLabel(language));
    // Badge widths follow their texts, so the badges are placed again, and the rig's image, which
    // includes the stage's painting, is dropped.
    placeChildren();
    m_rig->backgroundChanged();
}

void OnboardingHeroStage::applyLook()
{
    QPalette palette = m_archetypeText->palette();
    palette.setColor(QPalette::WindowText, withOpacity(ThemeTokens::primary(m_screen.scheme()), 0.65));
    m_archetypeText->setPalette(palette);
    update();
    // The screen calls this on every step of its theme-colour spring, so the rig captures its
    // background again on each step of a species change.
    m_rig->backgroundChanged();
}

void OnboardingHeroStage::resizeEvent(QResizeEvent*)
{
    placeChildren();
}

void OnboardingHeroStage::placeChildren()
{
    // Centres the rig on the stage: with the 165-point height it starts (165 - 124) / 2 = 20 from
    // the top. The chevrons sit at y = (165 - 28) / 2 = 68, 10 in from each side.
    m_rig->setGeometry((width() - kRigSide) / 2, (height() - kRigSide) / 2, kRigSide, kRigSide);
    m_tag->adjustSize();
    m_archetype->adjustSize();
    m_tag->move(12, 10);
    m_archetype->move(width() - 12 - m_archetype->width(), 10);
    const int y = (height() - kChevron) / 2;
    m_previous->move(10, y);
    m_next->move(width() - 10 - kChevron, y);
    // Keeps the rig below the badges and chevrons, so they are drawn over the puppet.
    m_rig->lower();
}

void OnboardingHeroStage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintStage(p);
}

// Used both by paintEvent() and by the rig's background capture, so the captured image matches
// what the stage shows around the rig.
void OnboardingHeroStage::paintStage(QPainter& p) const
{
    const ColorScheme scheme = m_screen.scheme();
    const bool dark = scheme == ColorScheme::dark;
    const QColor theme = m_screen.themeColor();
    const QRectF r(rect());
    p.setRenderHint(QPainter::Antialiasing);

    // Plate.
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(Qt::white, dark ? 0.03 : 0.4));
    p.drawRoundedRect(r, 18, 18);
    strokeInside(p, r, 18, ThemeTokens::specularGradient(r, scheme), 1);

    // Glow over the whole stage.
    QRadialGradient glow(r.center(), 130);
    const QColor inner = withOpacity(theme, dark ? 0.28 : 0.16);
    glow.setColorAt(0, inner);
    // The glow keeps its full colour out to 10 of its 130-point radius, then fades to transparent
    // at the edge.
    glow.setColorAt(10.0 / 130.0, inner);
    glow.setColorAt(1, withOpacity(theme, 0));
    p.fillRect(r, glow);

    // Pedestal: its shadow, then the glassy platform, 12 above the bottom edge.
    const QPointF base(r.center().x(), r.bottom() - 12 - 11);
    // The shadow's rectangle, 120 by 16, starts 2 above the pedestal's centre line and reaches 14
    // below it, so it peeks out beneath the platform.
    const QRectF shadowRect(base.x() - 60, base.y() - 8 + 6, 120, 16);
    paintSoftShadow(p, shadowRect, 8, 4, withOpacity(Qt::black, dark ? 0.45 : 0.15));
    // A 130 by 22 ellipse centred 23 above the stage's bottom edge, so its lowest point is 12
    // above that edge.
    const QRectF platform(base.x() - 65, base.y() - 11, 130, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(ThemeTokens::window(scheme), materialOpacity(GlassMaterial::ultraThin)));
    p.drawEllipse(platform);
    QLinearGradient rim(platform.topLeft(), platform.bottomLeft());
    rim.setColorAt(0, withOpacity(Qt::white, 0.4));
    rim.setColorAt(1, withOpacity(theme, 0.4));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rim, 1));
    p.drawEllipse(platform.adjusted(0.5, 0.5, -0.5, -0.5));

    // The chevrons' shadows.
    for (const PaintedButton* b : {m_previous, m_next}) {
        // Button geometry is in stage coordinates, the same coordinates as this painter, so each
        // shadow lands under its chevron.
        paintSoftShadow(p, QRectF(b->geometry()), kChevron / 2.0, 4, withOpacity(Qt::black, 0.15), QPointF(0, 2));
    }
}
