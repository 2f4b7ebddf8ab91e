// Rasterises the puppet's SVG part sources to the PNGs the app loads, composes each species' full-figure
// image from those parts, and draws a preview sheet of every species in a set of extreme poses.
//
//   rasterize_rig [--src DIR] [--out DIR]
//   rasterize_rig --preview FILE [--out DIR] [--pixels-per-point N]

#include "RigFigure.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int kMascotSize = 512;

bool rasterise(const QString& svgPath, const QString& pngPath)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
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
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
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
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The whole figure at rest, at the parts' natural resolution, cropped to a square and scaled down.
bool composeMascot(const RigSpecies& species, const QString& outDir)
{
    RigFigure figure(species, outDir);
    if (!figure.hasPart("head"))
        return false;
    const double pixelsPerPoint = 1 / RigFigure::kScale;
    const int side = qRound(2 * RigFigure::kBox * pixelsPerPoint);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    RigPose pose;
    pose.tail = 8;
    figure.draw(painter, pose, pixelsPerPoint);
    painter.end();

    const QRect bounds = opaqueBounds(canvas);
    const int square = qRound(qMax(bounds.width(), bounds.height()) * 1.06);
    const QRect crop(bounds.center().x() - square / 2, bounds.center().y() - square / 2, square, square);
    const QImage mascot =
        canvas.copy(crop).scaled(kMascotSize, kMascotSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString path = outDir + '/' + species.folder + "/mascot_full.png";
    if (!mascot.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 9))
        return false;
    std::printf("%s %dx%d\n", qPrintable(path), mascot.width(), mascot.height());
    return true;
}

int rasteriseAll(const QString& srcDir, const QString& outDir)
{
    bool ok = true;
    for (const RigSpecies& species : rigSpecies()) {
        const QDir source(srcDir + '/' + species.folder);
        if (!source.exists())
            continue;
        QDir().mkpath(outDir + '/' + species.folder);
        for (const QFileInfo& svg : source.entryInfoList({"*.svg"}, QDir::Files, QDir::Name))
            ok &= rasterise(svg.filePath(), outDir + '/' + species.folder + '/' + svg.completeBaseName() + ".png");
        ok &= composeMascot(species, outDir);
    }
    return ok ? 0 : 1;
}

struct PreviewPose
{
    const char* label;
    RigPose pose;
};

// The extremes the animation reaches: walking, waving, typing, stretching, petting, sleeping, dancing.
QList<PreviewPose> previewPoses()
{
    QList<PreviewPose> poses;
    auto add = [&](const char* label, auto setup) {
        RigPose pose;
        setup(pose);
        poses.append({label, pose});
    };
    add("rest", [](RigPose&) {});
    add("walk +", [](RigPose& p) {
        p.legLeft = 22, p.legRight = -22, p.armLeft = -24, p.armRight = 24, p.tail = 22, p.wing = 16;
        p.head = 11.4, p.bob = 3;
    });
    add("walk -", [](RigPose& p) {
        p.legLeft = -22, p.legRight = 22, p.armLeft = 24, p.armRight = -24, p.tail = -22, p.wing = -16;
        p.head = -11.4;
    });
    add("cheer up", [](RigPose& p) { p.armLeft = -55, p.tail = 35, p.wing = 16, p.head = 2.5, p.bob = 1.5; });
    add("cheer down", [](RigPose& p) { p.armLeft = -5, p.tail = -35, p.wing = -16, p.head = -2.5; });
    add("type", [](RigPose& p) { p.armLeft = -34, p.armRight = -2, p.head = 2.5, p.tail = 14; });
    add("toast", [](RigPose& p) { p.armLeft = -26, p.armRight = -26, p.head = -3.5, p.tail = -14; });
    add("stretch L", [](RigPose& p) { p.head = -16, p.ear = 7; });
    add("stretch R", [](RigPose& p) { p.head = 16, p.ear = -7; });
    add("roll up", [](RigPose& p) { p.head = -7, p.armLeft = -24, p.armRight = -24; });
    add("petted", [](RigPose& p) { p.head = 8, p.ear = -8, p.bob = -0.8; });
    add("sleep", [](RigPose& p) { p.head = -8, p.breath = 1.045; });
    add("dance", [](RigPose& p) { p.head = 4.5, p.ear = 3.5, p.tail = 26, p.bob = 2.8; });
    add("facing left", [](RigPose& p) { p.facingLeft = true, p.head = 5, p.tail = 10; });
    return poses;
}

int drawPreview(const QString& outDir, const QString& path, double pixelsPerPoint)
{
    const QList<PreviewPose> poses = previewPoses();
    const double cellWidth = 120, cellHeight = 125, labelHeight = 12;
    // One extra column shows the rest pose at its real size (one pixel per point).
    const QSize size(qRound((poses.size() * cellWidth + cellWidth) * pixelsPerPoint),
                     qRound(rigSpecies().size() * (cellHeight + labelHeight) * pixelsPerPoint));
    QImage sheet(size, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xe9, 0xed, 0xf1));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(qRound(7 * pixelsPerPoint));
    painter.setFont(font);

    for (int row = 0; row < rigSpecies().size(); ++row) {
        RigFigure figure(rigSpecies()[row], outDir);
        const double top = row * (cellHeight + labelHeight) * pixelsPerPoint;
        for (int column = 0; column <= poses.size(); ++column) {
            const bool actualSize = column == poses.size();
            const double left = column * cellWidth * pixelsPerPoint;
            painter.setPen(QColor(0x60, 0x66, 0x70));
            const QString label = actualSize ? QStringLiteral("1x") : QString::fromLatin1(poses[column].label);
            painter.drawText(QRectF(left, top, cellWidth * pixelsPerPoint, labelHeight * pixelsPerPoint),
                             Qt::AlignCenter, rigSpecies()[row].folder + "  " + label);
            painter.save();
            painter.translate(left + cellWidth * pixelsPerPoint / 2,
                              top + (labelHeight + cellHeight / 2) * pixelsPerPoint);
            const double scale = actualSize ? 1.0 : pixelsPerPoint;
            painter.scale(scale, scale);
            painter.setPen(QPen(QColor(0xc4, 0xca, 0xd2), 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(-RigFigure::kBox / 2, -RigFigure::kBox / 2, RigFigure::kBox, RigFigure::kBox));
            figure.draw(painter, actualSize ? RigPose{} : poses[column].pose, scale);
            painter.restore();
        }
    }
    painter.end();
    return sheet.save(path) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QString root = QStringLiteral(NOOK_SOURCE_DIR);
    QCommandLineOption src("src", "Folder of SVG part sources, one subfolder per species.", "dir",
                           root + "/assets/puppet-src");
    QCommandLineOption out("out", "Folder of PNG parts, one subfolder per species.", "dir", root + "/assets/puppet");
    QCommandLineOption preview("preview", "Draw the preview sheet of the PNG parts to this file.", "file");
    QCommandLineOption pixelsPerPoint("pixels-per-point", "Preview resolution.", "n", "2");
    parser.addOptions({src, out, preview, pixelsPerPoint});
    parser.process(app);

    if (parser.isSet(preview))
        return drawPreview(parser.value(out), parser.value(preview), parser.value(pixelsPerPoint).toDouble());
    return rasteriseAll(parser.value(src), parser.value(out));
}
