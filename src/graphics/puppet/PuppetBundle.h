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
// after it is made. An absent image is a null QImage. Main thread only.
class PuppetBundle
{
public:
    // An empty bundle (every image absent, not loaded); tests and previews fill it by hand.
    explicit PuppetBundle(PetSpecies species) : m_species(species) {}
    // Loads every part file of `directory` that exists and decodes; never fails.
    PuppetBundle(PetSpecies species, const QString& directory);

    PetSpecies species() const { return m_species; }
    // True when both the head and the torso were loaded.
    bool isLoaded() const { return m_isLoaded; }
    void setIsLoaded(bool value) { m_isLoaded = value; }

    const QImage& image(PuppetPart part) const { return m_images[std::size_t(part)]; }
    void setImage(PuppetPart part, const QImage& image) { m_images[std::size_t(part)] = image; }

    const QImage& headImage() const { return image(PuppetPart::head); }
    const QImage& torsoImage() const { return image(PuppetPart::torso); }
    const QImage& armLeftImage() const { return image(PuppetPart::armLeft); }
    const QImage& armRightImage() const { return image(PuppetPart::armRight); }
    const QImage& legLeftImage() const { return image(PuppetPart::legLeft); }
    const QImage& legRightImage() const { return image(PuppetPart::legRight); }
    const QImage& earLeftImage() const { return image(PuppetPart::earLeft); }
    const QImage& earRightImage() const { return image(PuppetPart::earRight); }
    const QImage& hornLeftImage() const { return image(PuppetPart::hornLeft); }
    const QImage& hornRightImage() const { return image(PuppetPart::hornRight); }
    const QImage& wingLeftImage() const { return image(PuppetPart::wingLeft); }
    const QImage& wingRightImage() const { return image(PuppetPart::wingRight); }
    const QImage& tailImage() const { return image(PuppetPart::tail); }
    const QImage& mascotFullImage() const { return image(PuppetPart::mascotFull); }

private:
    PetSpecies m_species;
    bool m_isLoaded = false;
    std::array<QImage, kPuppetPartCount> m_images;
};
