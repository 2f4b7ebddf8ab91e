/*
 * Renders each prop once into an image whose origin is the centre of the prop's layout box, padded
 * by kPad on every side. renderPuppetProp picks the system colours from the appearance flag and
 * calls one drawing function per prop. Each function draws its layers back to front on a Canvas. A
 * layer is drawn either straight onto the image, or through drawWithShadow, which paints it alone,
 * blurs its alpha into a tinted shadow and composites the shadow beneath it. finish stamps the
 * device pixel ratio on the image and returns it with the padded rectangle, so callers place it by
 * that rectangle in points.
 */
#include "PuppetPropArt.h"

#include "graphics/ThemeColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Room around the layout box for shadows and for parts drawn outside it, in points.
constexpr double kPad = 8;

// Colours that follow the light or dark appearance; gray is the same value in both.
struct SystemColors
{
    QColor gray;
    QColor cyan;
    QColor blue;
    QColor primary;
};

SystemColors systemColors(bool dark)
{
    // Dark mode brightens cyan and blue and makes primary white, which is what lightens the
    // glasses' rims.
    if (dark)
        return {QColor(142, 142, 147), QColor(100, 210, 255), QColor(10, 132, 255), Qt::white};
    return {QColor(142, 142, 147), QColor(50, 173, 230), QColor(0, 122, 255), Qt::black};
}

QColor withAlpha(QColor c, double alpha)
{
    // Replaces the colour's alpha rather than multiplying it, so withAlpha(c, 0.4) is 0.4 opaque
    // whatever c's own alpha was.
    c.setAlphaF(float(alpha));
    return c;
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom)
{
    // The gradient runs down the rectangle's centre line in the painter's current coordinates, so
    // it tilts with any transform already set.
    QLinearGradient g(r.center().x(), r.top(), r.center().x(), r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QLinearGradient diagonal(const QRectF& r, const QColor& topLeading, const QColor& bottomTrailing)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, topLeading);
    g.setColorAt(1, bottomTrailing);
    return g;
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath capsule(const QRectF& r)
{
    // The radius is half the shorter side, so the short ends become semicircles; a 14 by 1.5 bar
    // gets radius 0.75.
    return roundedRect(r, std::min(r.width(), r.height()) / 2);
}

void fillRounded(QPainter& p, const QRectF& r, double radius, const QBrush& brush)
{
    p.fillPath(roundedRect(r, radius), brush);
}

// A border lying wholly inside the rounded outline.
void strokeBorder(QPainter& p, const QRectF& r, double radius, double width, const QBrush& brush)
{
    // A pen is centred on its path, so insetting by half the width puts its outer edge on r; the
    // radius shrinks by the same amount, floored at zero. Width 0.6 on radius 2.5 strokes a
    // rectangle inset 0.3 with radius 2.2.
    const double inset = width / 2;
    p.strokePath(roundedRect(r.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)),
                 QPen(brush, width));
}

void fillEllipse(QPainter& p, const QRectF& r, const QBrush& brush)
{
    QPainterPath path;
    path.addEllipse(r);
    p.fillPath(path, brush);
}

// Gaussian blur of an image's alpha, painted in `color`; sigma is half the radius.
QImage shadowOf(const QImage& layer, const QColor& color, double radiusPx)
{
    const int w = layer.width();
    const int h = layer.height();
    // Canvas layers are 32-bit premultiplied ARGB, so each scan line reads as QRgb values; alpha
    // is stored row-major as 0 to 1.
    std::vector<float> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] = float(qAlpha(line[x])) / 255.f;
    }
    // The floor keeps a zero radius from dividing by zero in the exponent. The kernel reaches
    // three sigma each way: radius 3 points at ratio 2 is 6 px, giving sigma 3, half 9 and 19
    // taps.
    const double sigma = std::max(0.01, radiusPx / 2);
    const int half = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * half + 1));
    float sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += kernel[std::size_t(i + half)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
    // Normalising makes the taps sum to 1, so a solid area keeps alpha 1 after blurring.
    for (float& k : kernel)
        k /= sum;
    std::vector<float> tmp(alpha.size());
    // One dimension of a separable Gaussian. Taps falling outside the image add nothing and are
    // not renormalised, which acts as transparent surroundings.
    auto pass = [&](const std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float acc = 0;
                for (int i = -half; i <= half; ++i) {
                    const int sx = horizontal ? x + i : x;
                    const int sy = horizontal ? y : y + i;
                    if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                        acc += kernel[std::size_t(i + half)] * src[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
                }
                dst[std::size_t(y) * std::size_t(w) + std::size_t(x)] = acc;
            }
        }
    };
    // Horizontal into tmp, then vertical back into alpha, so two buffers serve both passes.
    pass(alpha, tmp, true);
    pass(tmp, alpha, false);

    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] * color.alphaF();
            // The output format is premultiplied, so the tinted colour must be premultiplied by
            // its alpha before it is stored.
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(std::lround(a * 255))));
        }
    }
    return shadow;
}

// The prop's image with its origin at the layout box's centre, and layers that cast shadows.
class Canvas
{
public:
    Canvas(QSizeF box, double dpr) : m_dpr(dpr)
    {
        // The layout box grown by kPad on each side and centred on the origin. The laptop's 30 by
        // 17 box becomes (-23, -16.5, 46, 33).
        m_rect =
            QRectF(-box.width() / 2 - kPad, -box.height() / 2 - kPad, box.width() + 2 * kPad, box.height() + 2 * kPad);
        m_image = blank();
    }

    template <typename Fn> void draw(Fn&& fn)
    {
        // A painter per call, ended when it leaves scope, so each call's pixels are finished
        // before the next call draws over them.
        QPainter p(&m_image);
        setUp(p);
        fn(p);
    }

    // Draws `fn` over a blurred, shifted copy of its own silhouette.
    template <typename Fn> void drawWithShadow(const QColor& color, double radius, QPointF offset, Fn&& fn)
    {
        // A separate transparent layer, so only this call's pixels cast the shadow.
        QImage layer = blank();
        {
            QPainter lp(&layer);
            setUp(lp);
            fn(lp);
        }
        // The blur works in image pixels, so the radius in points is converted first.
        const QImage shadow = shadowOf(layer, color, radius * m_dpr);
        QPainter p(&m_image);
        // This painter has no setUp transform, so the offset is converted to pixels. The shadow
        // goes first so the layer covers it.
        p.drawImage(offset * m_dpr, shadow);
        p.drawImage(0, 0, layer);
    }

    PuppetPropImage finish()
    {
        // With the ratio set, Qt treats the image as m_rect's size in points.
        m_image.setDevicePixelRatio(m_dpr);
        return {m_image, m_rect};
    }

private:
    QImage blank() const
    {
        // Rounded up so the padded rectangle fits: 46 by 33 points at ratio 1.5 becomes 69 by 50
        // pixels.
        QImage image(int(std::ceil(m_rect.width() * m_dpr)), int(std::ceil(m_rect.height() * m_dpr)),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }

    void setUp(QPainter& p) const
    {
        p.setRenderHint(QPainter::Antialiasing);
        // Qt applies the later translate to points first, so a point x lands at (x - left) * dpr,
        // and the rectangle's top-left corner maps to pixel (0, 0).
        p.scale(m_dpr, m_dpr);
        p.translate(-m_rect.topLeft());
    }

    double m_dpr;
    QRectF m_rect;
    QImage m_image;
};

// A depth tilt about the horizontal axis through `centre`: the top edge leans away from the viewer.
QTransform depthTilt(double degrees, QPointF centre, double viewDistance)
{
    // QTransform's perspective rotation sees the plane from 1024 units; scaling around it sets the distance.
    const double k = 1024.0 / viewDistance;
    // Moves the centre to the origin, scales by k so the fixed 1024 perspective distance acts as
    // viewDistance, rotates about the x axis, then undoes the scale and the translation. A
    // distance of 26 gives k of about 39.4.
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(k, k) *
           QTransform().rotate(degrees, Qt::XAxis) * QTransform::fromScale(1 / k, 1 / k) *
           QTransform::fromTranslate(centre.x(), centre.y());
}

PuppetPropImage laptop(double dpr, const SystemColors& sys)
{
    // Screen, then its bars through the same tilt, then the base. The panel reaches y 4.5 and the
    // base starts at y 3, so drawing the base last lets it cover the screen's lower edge.
    Canvas canvas(puppetPropLayoutSize(PuppetProp::laptop), dpr);
    const QRectF panel(-13, -12.5, 26, 17);
    // Tilted about the panel's centre (0, -4), seen from a distance equal to the panel's width.
    const QTransform tilt = depthTilt(12, panel.center(), 26);
    // A zero offset makes the cyan shadow spread evenly around the screen like a glow.
    canvas.drawWithShadow(withAlpha(ThemeColors::cyan(), 0.4), 3, {0, 0}, [&](QPainter& p) {
        // Combined with setUp's scale and translation rather than replacing them.
        p.setWorldTransform(tilt, true);
        fillRounded(p, panel, 2.5, vertical(panel, rgb(0.12, 0.14, 0.22), rgb(0.06, 0.08, 0.14)));
        strokeBorder(p, panel, 2.5, 0.6, withAlpha(Qt::white, 0.35));
    });
    canvas.draw([&](QPainter& p) {
        p.setWorldTransform(tilt, true);
        p.fillPath(capsule({-9, -9.25, 14, 1.5}), withAlpha(ThemeColors::cyan(), 0.95));
        p.fillPath(capsule({-9, -5.75, 18, 1.5}), withAlpha(ThemeColors::amber(), 0.9));
        p.fillPath(capsule({-9, -2.25, 10, 1.5}), withAlpha(ThemeColors::mint(), 0.95));
    });
    const QRectF base(-15, 3, 30, 5.5);
    canvas.drawWithShadow(withAlpha(Qt::black, 0.2), 2, {0, 1}, [&](QPainter& p) {
        fillRounded(p, base, 2, vertical(base, withAlpha(sys.gray, 0.85), withAlpha(sys.gray, 0.65)));
        strokeBorder(p, base, 2, 0.5, withAlpha(Qt::white, 0.4));
    });
    return canvas.finish();
}

PuppetPropImage glasses(double dpr, const SystemColors& sys)
{
    Canvas canvas(puppetPropLayoutSize(PuppetProp::glasses), dpr);
    canvas.drawWithShadow(withAlpha(Qt::black, 0.2), 1.5, {0, 1}, [&](QPainter& p) {
        // Lenses centred at plus and minus 10.5, each 13 wide, span -17 to 17, filling the
        // 34-point layout box.
        for (double cx : {-10.5, 10.5}) {
            const QRectF lens(cx - 6.5, -6.5, 13, 13);
            fillEllipse(p, lens, withAlpha(sys.cyan, 0.12));
            p.setPen(QPen(diagonal(lens, withAlpha(sys.primary, 0.85), withAlpha(sys.primary, 0.6)), 1.3));
            p.setBrush(Qt::NoBrush);
            // Inset by half the 1.3 pen width so the rim stays inside the tinted lens.
            p.drawEllipse(lens.adjusted(0.65, 0.65, -0.65, -0.65));
            // save and restore keep the glint's translation and rotation from carrying over to the
            // second lens.
            p.save();
            p.translate(cx - 2, -2);
            p.rotate(-35);
            p.fillPath(capsule({-2, -0.6, 4, 1.2}), withAlpha(Qt::white, 0.65));
            p.restore();
        }
        p.fillRect(QRectF(-2, -1.6, 4, 1.2), withAlpha(sys.primary, 0.8));
    });
    return canvas.finish();
}

PuppetPropImage paintBrush(double dpr)
{
    Canvas canvas(puppetPropLayoutSize(PuppetProp::paintBrush), dpr);
    canvas.drawWithShadow(withAlpha(Qt::black, 0.25), 1.5, {0, 1}, [&](QPainter& p) {
        // The rotation is inside the shadow layer, so the shadow follows the tilt.
        p.rotate(-25);
        // Tip, ferrule and handle stack from y -13.5 to 13.5, the layout box's 27-point height.
        const QRectF tip(-2.25, -13.5, 4.5, 8);
        p.fillPath(capsule(tip), vertical(tip, ThemeColors::crimson(), ThemeColors::purple()));
        fillEllipse(p, {-1.75, -13.5, 3.5, 3.5}, ThemeColors::crimson());
        const QRectF band(-2, -5.5, 4, 3);
        p.fillRect(band, vertical(band, rgb(0.85, 0.85, 0.85), rgb(0.55, 0.55, 0.55)));
        const QRectF handle(-1.4, -2.5, 2.8, 16);
        p.fillPath(capsule(handle), vertical(handle, rgb(0.78, 0.58, 0.38), rgb(0.55, 0.38, 0.22)));
    });
    return canvas.finish();
}

PuppetPropImage popcorn(double dpr)
{
    Canvas canvas(puppetPropLayoutSize(PuppetProp::popcorn), dpr);
    // Kernels are drawn before the box, so the box's top edge at y -6 covers their lower halves.
    canvas.draw([&](QPainter& p) {
        struct Kernel
        {
            double cx, cy, d;
            QColor color;
        };
        const Kernel kernels[] = {{-6.75, -6.5, 6, rgb(1.0, 0.92, 0.65)},
                                  {-1.75, -8.5, 7, rgb(0.98, 0.85, 0.40)},
                                  {3.25, -6.5, 6, rgb(1.0, 0.94, 0.70)},
                                  {7.25, -7.5, 5, rgb(0.95, 0.82, 0.35)}};
        for (const Kernel& k : kernels)
            fillEllipse(p, {k.cx - k.d / 2, k.cy - k.d / 2, k.d, k.d}, k.color);
    });
    const QRectF box(-9, -6, 18, 16);
    canvas.drawWithShadow(withAlpha(Qt::black, 0.25), 2, {0, 1}, [&](QPainter& p) {
        const QPainterPath outline = roundedRect(box, 2);
        p.fillPath(outline, Qt::white);
        p.save();
        // The clip keeps the stripes inside the rounded corners; restore drops it before the
        // border is stroked.
        p.setClipPath(outline);
        // Three red stripes 2.5 wide, 4.5 apart, white showing between them.
        for (double x : {-5.75, -1.25, 3.25})
            p.fillRect(QRectF(x, box.top(), 2.5, box.height()), rgb(0.9, 0.2, 0.25));
        p.restore();
        strokeBorder(p, box, 2, 0.5, withAlpha(Qt::black, 0.15));
    });
    return canvas.finish();
}

PuppetPropImage waterCup(double dpr, const SystemColors& sys)
{
    Canvas canvas(puppetPropLayoutSize(PuppetProp::waterCup), dpr);
    // The whole cup shares one cyan-tinted shadow.
    canvas.drawWithShadow(withAlpha(sys.cyan, 0.4), 2.5, {0, 1}, [&](QPainter& p) {
        const QRectF glass(-7.5, -9, 15, 18);
        fillRounded(p, glass, 3.5, withAlpha(Qt::white, 0.22));
        strokeBorder(p, glass, 3.5, 0.8, diagonal(glass, withAlpha(Qt::white, 0.85), withAlpha(Qt::white, 0.3)));
        const QRectF water(-6.5, -4, 13, 12);
        fillRounded(p, water, 2.5, vertical(water, withAlpha(sys.cyan, 0.9), withAlpha(sys.blue, 0.85)));
        p.save();
        // An ice cube turned 18 degrees, kept by save and restore from affecting the bubble drawn
        // after it.
        p.translate(-2, 1.25);
        p.rotate(18);
        p.fillRect(QRectF(-1.75, -1.75, 3.5, 3.5), withAlpha(Qt::white, 0.75));
        p.restore();
        fillEllipse(p, {2, -1.75, 2, 2}, withAlpha(Qt::white, 0.9));
    });
    return canvas.finish();
}

} // namespace

PuppetPropImage renderPuppetProp(PuppetProp prop, double devicePixelRatio, bool darkAppearance)
{
    const SystemColors sys = systemColors(darkAppearance);
    switch (prop) {
    case PuppetProp::glasses:
        return glasses(devicePixelRatio, sys);
    case PuppetProp::laptop:
        return laptop(devicePixelRatio, sys);
    case PuppetProp::paintBrush:
        return paintBrush(devicePixelRatio);
    case PuppetProp::popcorn:
        return popcorn(devicePixelRatio);
    case PuppetProp::waterCup:
        return waterCup(devicePixelRatio, sys);
    }
    // Reached only for a value outside the enum, giving an empty image.
    return {};
}
