#pragma once

#include "core/models/PetSpecies.h"

#include <QImage>
#include <QString>

#include <array>

// The rig's part images, in the order their files are loaded.
enum class PuppetPart
{
    head,
    torso,
    armLeft,
    armRight,
    legLeft,
    legRight,
    earLeft,
    earRight,
    hornLeft,
    hornRight,
    wingLeft,
    wingRight,
    tail,
    mascotFull
};

inline constexpr int kPuppetPartCount = 14;

// Base name of a part's file ("head" for head.png).
QString puppetPartBaseName(PuppetPart part);

// The part images of one species' rig. Shared by the registry and every reader; nothing changes a bundle
// after it is made. A folder's bundle keeps no pixels: it knows which part files are there and their sizes
// from their headers, and decodes a part when asked, for the asker to keep what it needs (the renderer
// keeps parts scaled to their drawn size). A bundle filled by hand keeps its images. An absent image is a
// null QImage and an empty size. Main thread only.
class PuppetBundle
{
public:
    // An empty bundle (every image absent, not loaded); tests and previews fill it by hand.
    explicit PuppetBundle(PetSpecies species) : m_species(species) {}
    // The rig in `directory`: every part file that exists and reads as a PNG; never fails.
    PuppetBundle(PetSpecies species, const QString& directory);

    PetSpecies species() const { return m_species; }
    // True when both the head and the torso are there.
    bool isLoaded() const { return m_isLoaded; }
    void setIsLoaded(bool value) { m_isLoaded = value; }

    // The part's natural size in pixels; empty when it is absent.
    QSize partSize(PuppetPart part) const { return m_sizes[std::size_t(part)]; }
    // The part at its natural size; a folder's is decoded afresh on every call (premultiplied).
    QImage image(PuppetPart part) const;
    void setImage(PuppetPart part, const QImage& image);
    // The part smoothly scaled to `pixels` (premultiplied), e.g. the full figure at the size an avatar shows
    // it; a folder's original is decoded for it and let go.
    QImage scaledImage(PuppetPart part, QSize pixels) const;

    QImage headImage() const { return image(PuppetPart::head); }
    QImage torsoImage() const { return image(PuppetPart::torso); }
    QImage armLeftImage() const { return image(PuppetPart::armLeft); }
    QImage armRightImage() const { return image(PuppetPart::armRight); }
    QImage legLeftImage() const { return image(PuppetPart::legLeft); }
    QImage legRightImage() const { return image(PuppetPart::legRight); }
    QImage earLeftImage() const { return image(PuppetPart::earLeft); }
    QImage earRightImage() const { return image(PuppetPart::earRight); }
    QImage hornLeftImage() const { return image(PuppetPart::hornLeft); }
    QImage hornRightImage() const { return image(PuppetPart::hornRight); }
    QImage wingLeftImage() const { return image(PuppetPart::wingLeft); }
    QImage wingRightImage() const { return image(PuppetPart::wingRight); }
    QImage tailImage() const { return image(PuppetPart::tail); }
    QImage mascotFullImage() const { return image(PuppetPart::mascotFull); }

private:
    QString partPath(PuppetPart part) const;

    PetSpecies m_species;
    bool m_isLoaded = false;
    QString m_directory;
    std::array<QSize, kPuppetPartCount> m_sizes{};
    std::array<QImage, kPuppetPartCount> m_images;
};
