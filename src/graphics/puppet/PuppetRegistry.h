#pragma once

#include "core/models/PetSpecies.h"
#include "graphics/puppet/PuppetBundle.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <set>

class LocalizationManager;

using PuppetBundles = std::map<PetSpecies, std::shared_ptr<const PuppetBundle>>;

// Finds each species' rig folder and keeps its bundle for the life of the process. A species is looked
// for when it is first required (the pet's own at start, the others when a screen shows them), or all at
// once by loadAllPuppets(). Main thread only.
//
// A species' folder is the first of `searchRoots()` + "/" + its folder name that holds a "head.png".
// Every assignment of `bundles` announces itself: the store, bundlesChanged(value), changed().
class PuppetRegistry : public QObject
{
    Q_OBJECT
public:
    // The folders holding the species' rig folders, in the order they are tried: the "puppet" folders of
    // DataFolders (beside the executable, the XDG data folders, the build's prefix, the source tree).
    static QStringList defaultSearchRoots();

    // Loads nothing until loadAllPuppets(); an empty root is skipped. The lines it prints name the species
    // in `localization`'s language, which must outlive the registry.
    PuppetRegistry(QStringList searchRoots, const LocalizationManager& localization, QObject* parent = nullptr);

    const QStringList& searchRoots() const { return m_searchRoots; }

    // Searches every species' rig again, replaces the entries it finds and prints one line per rig (and one
    // on standard error per rig found nowhere).
    void loadAllPuppets();
    // The species' bundle as bundle() gives it, after searching for the species' rig (and for the cat's
    // when the species has none) unless it was searched for before. Prints a line for each rig found.
    std::shared_ptr<const PuppetBundle> require(PetSpecies species);

    const PuppetBundles& bundles() const { return m_bundles; }
    void setBundles(const PuppetBundles& bundles);

    // The species' bundle, else the cat's, else null.
    std::shared_ptr<const PuppetBundle> bundle(PetSpecies species) const;
    // True when at least one bundle is loaded.
    bool isLoaded() const;

    // The cat's images, whatever the pet's species; null without a cat bundle.
    QImage headImage() const { return catImage(PuppetPart::head); }
    QImage torsoImage() const { return catImage(PuppetPart::torso); }
    QImage tailImage() const { return catImage(PuppetPart::tail); }
    QImage legLeftImage() const { return catImage(PuppetPart::legLeft); }
    QImage legRightImage() const { return catImage(PuppetPart::legRight); }
    QImage armLeftImage() const { return catImage(PuppetPart::armLeft); }
    QImage armRightImage() const { return catImage(PuppetPart::armRight); }
    QImage earLeftImage() const { return catImage(PuppetPart::earLeft); }
    QImage earRightImage() const { return catImage(PuppetPart::earRight); }

Q_SIGNALS:
    void bundlesChanged(const PuppetBundles& value);
    void changed();

private:
    QImage catImage(PuppetPart part) const;
    void loadPuppet(PetSpecies species);

    QStringList m_searchRoots;
    const LocalizationManager& m_localization;
    PuppetBundles m_bundles;
    std::set<PetSpecies> m_searched;
};
