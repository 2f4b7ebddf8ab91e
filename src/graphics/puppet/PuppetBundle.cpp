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

// Absent (null) when the file is missing or does not decode; the reader keeps Qt's allocation limit.
QImage load(const QString& directory, const QString& baseName)
{
    const QString path = QDir(directory).filePath(baseName + QStringLiteral(".png"));
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Premultiplied ARGB is what the raster painter blends fastest.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

PuppetBundle::PuppetBundle(PetSpecies species, const QString& directory) : m_species(species)
{
    for (int i = 0; i < kPuppetPartCount; ++i)
        m_images[std::size_t(i)] = load(directory, puppetPartBaseName(PuppetPart(i)));
    m_isLoaded = !headImage().isNull() && !torsoImage().isNull();
}
