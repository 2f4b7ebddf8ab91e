// Rasterises the puppet's SVG part sources to the PNGs the app loads and composes each species' full-figure
// image from those parts. The poses are checked on the contact sheet (tools/contact_sheet).
//
//   rasterize_rig [--src DIR] [--out DIR]

#include "common/PuppetSnapshot.h"
#include "graphics/puppet/PuppetBundle.h"

#include <cstdio>
#include <memory>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Side length in pixels of each mascot_full.png.
constexpr int kMascotSize = 512;

bool rasterise(const QString& svgPath, const QString& pngPath)
{
    // A missing or unparsable SVG makes the renderer invalid. The failure is reported, and the
    // caller goes on with the other files.
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so it is cleared before the SVG is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // The painter is ended so drawing is complete before the image is converted and saved.
    painter.end();
    if (!image.convertToFormat(QImage::Format_ARGB32).save(pngPath, "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pngPath));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(pngPath), image.width(), image.height());
    return true;
}

// Smallest rectangle holding every pixel that is not fully transparent.
QRect opaqueBounds(const QImage& image)
{
    // The bounds start inverted. If no pixel has alpha, right stays -1 and the result is a null
    // QRect.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Each scanline is read as QRgb, which needs a 32-bit format like the premultiplied canvas
        // passed in. A zero alpha test works for premultiplied pixels too.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    // The two-point QRect is inclusive, so a single pixel at (3,4) gives a 1x1 rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The whole figure at rest, drawn by the puppet's assembly and renderer at the parts' natural resolution,
// cropped to a square and scaled down.
bool composeMascot(PetSpecies species, const QString& outDir)
{
    const QString folder = puppetDirectoryName(species);
    // Parts load from the output folder that rasteriseAll has just written, so the mascot shows
    // this run's PNGs.
    auto bundle = std::make_shared<const PuppetBundle>(species, outDir + '/' + folder);
    if (!bundle->isLoaded())
        return false;
    PuppetRenderer renderer;
    renderer.setBundle(bundle);
    const double pixelsPerPoint = 1 / kPuppetScale;
    renderer.setDevicePixelRatio(pixelsPerPoint);
    // The canvas is twice the box size, and the figure is drawn at its centre, which leaves room
    // on every side.
    const int side = qRound(2 * kPuppetBoxSize * pixelsPerPoint);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    PuppetSnapshot rest;
    rest.species = species;
    // Every pose field other than tailAngle keeps PuppetSnapshot's default.
    rest.pose.tailAngle = 8;
    paintPuppetSnapshot(painter, renderer, rest, QPointF(kPuppetBoxSize, kPuppetBoxSize));
    painter.end();

    const QRect bounds = opaqueBounds(canvas);
    // The square side is the larger bounds side plus 6%: bounds of 400x300 give 424. QImage::copy
    // fills any part of the centred crop outside the canvas with zero.
    const int square = qRound(qMax(bounds.width(), bounds.height()) * 1.06);
    const QRect crop(bounds.center().x() - square / 2, bounds.center().y() - square / 2, square, square);
    const QImage mascot =
        canvas.copy(crop).scaled(kMascotSize, kMascotSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString path = outDir + '/' + folder + "/mascot_full.png";
    if (!mascot.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 9))
        return false;
    std::printf("%s %dx%d\n", qPrintable(path), mascot.width(), mascot.height());
    return true;
}

int rasteriseAll(const QString& srcDir, const QString& outDir)
{
    bool ok = true;
    for (PetSpecies species : kAllPetSpecies) {
        const QString folder = puppetDirectoryName(species);
        const QDir source(srcDir + '/' + folder);
        // A species with no source folder is skipped entirely, including its mascot.
        if (!source.exists())
            continue;
        QDir().mkpath(outDir + '/' + folder);
        // SVGs are taken in name order, and each becomes a PNG with the same base name.
        for (const QFileInfo& svg : source.entryInfoList({"*.svg"}, QDir::Files, QDir::Name))
            ok &= rasterise(svg.filePath(), outDir + '/' + folder + '/' + svg.completeBaseName() + ".png");
        ok &= composeMascot(species, outDir);
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // The defaults are rooted at NOOK_SOURCE_DIR, which must be defined when this file is
    // compiled.
    const QString root = QStringLiteral(NOOK_SOURCE_DIR);
    QCommandLineOption src("src", "Folder of SVG part sources, one subfolder per species.", "dir",
                           root + "/assets/puppet-src");
    QCommandLineOption out("out", "Folder of PNG parts, one subfolder per species.", "dir", root + "/assets/puppet");
    parser.addOptions({src, out});
    // process reads the application's arguments and exits for --help or an unknown option.
    parser.process(app);

    return rasteriseAll(parser.value(src), parser.value(out));
}
