#include "PuppetBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

QString puppetPartBaseName(PuppetPart part)
{
    switch (part) {
    case PuppetPart::head:
        return QStringLiteral("head");
    case PuppetPart::torso:
        return QStringLiteral("torso");
    case PuppetPart::armLeft:
        return QStringLiteral("arm_left");
    case PuppetPart::armRight:
        return QStringLiteral("arm_right");
    case PuppetPart::legLeft:
        return QStringLiteral("leg_left");
    case PuppetPart::legRight:
        return QStringLiteral("leg_right");
    case PuppetPart::earLeft:
        return QStringLiteral("ear_left");
    case PuppetPart::earRight:
        return QStringLiteral("ear_right");
    case PuppetPart::hornLeft:
        return QStringLiteral("horn_left");
    case PuppetPart::hornRight:
        return QStringLiteral("horn_right");
    case PuppetPart::wingLeft:
        return QStringLiteral("wing_left");
    case PuppetPart::wingRight:
        return QStringLiteral("wing_right");
    case PuppetPart::tail:
        return QStringLiteral("tail");
    case PuppetPart::mascotFull:
        return QStringLiteral("mascot_full");
    }
    return {};
}

namespace {

// The part files are PNGs, read by Qt's own PNG reader: left to guess, the reader would first load every
// image plugin installed to ask each whether it reads PNG better.
void readAsPng(QImageReader& reader)
{
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

// Absent (null) when the file is missing or does not decode; the reader keeps Qt's allocation limit.
QImage decode(const QString& path)
{
    QImageReader reader(path);
    readAsPng(reader);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Premultiplied ARGB is what the raster painter blends fastest; converted in place, as the reader's
    // buffer is ours alone.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

PuppetBundle::PuppetBundle(PetSpecies species, const QString& directory) : m_species(species), m_directory(directory)
{
    for (int i = 0; i < kPuppetPartCount; ++i) {
        const QString path = partPath(PuppetPart(i));
        if (!QFileInfo(path).isFile())
            continue;
        // The header alone: the pixels are decoded when a reader asks for them.
        QImageReader reader(path);
        readAsPng(reader);
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty())
            m_sizes[std::size_t(i)] = size;
    }
    m_isLoaded = !partSize(PuppetPart::head).isEmpty() && !partSize(PuppetPart::torso).isEmpty();
}

QString PuppetBundle::partPath(PuppetPart part) const
{
    return QDir(m_directory).filePath(puppetPartBaseName(part) + QStringLiteral(".png"));
}

QImage PuppetBundle::image(PuppetPart part) const
{
    const QImage& kept = m_images[std::size_t(part)];
    if (!kept.isNull() || m_directory.isEmpty() || partSize(part).isEmpty())
        return kept;
    return decode(partPath(part));
}

void PuppetBundle::setImage(PuppetPart part, const QImage& image)
{
    m_images[std::size_t(part)] = image;
    m_sizes[std::size_t(part)] = image.size();
}

QImage PuppetBundle::scaledImage(PuppetPart part, QSize pixels) const
{
    const QImage original = image(part);
    if (original.isNull() || pixels.isEmpty())
        return {};
    return original.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
