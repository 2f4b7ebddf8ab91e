/*
 * Finds each species' rig folder under the search roots, builds a PuppetBundle from it, and keeps
 * the bundles in a map that is replaced whole and announced on every change. require() loads
 * lazily and records which species were searched, so a missing rig is looked for only once.
 * bundle() falls back to the cat's rig. Successes are printed to standard output and failures to
 * standard error.
 */
#include "PuppetRegistry.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/util/DataFolders.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

QStringList PuppetRegistry::defaultSearchRoots()
{
    return DataFolders::candidates(QStringLiteral("puppet"));
}

PuppetRegistry::PuppetRegistry(QStringList searchRoots, const LocalizationManager& localization, QObject* parent)
    : QObject(parent), m_searchRoots(std::move(searchRoots)), m_localization(localization)
{}

void PuppetRegistry::loadAllPuppets()
{
    for (PetSpecies species : kAllPetSpecies)
        loadPuppet(species);
}

std::shared_ptr<const PuppetBundle> PuppetRegistry::require(PetSpecies species)
{
    // m_searched, not m_bundles, gates the search, so a species with no rig is not searched again
    // on every call.
    if (!m_searched.count(species)) {
        loadPuppet(species);
        // When the species has no rig, the cat's is loaded so that bundle() has a fallback to
        // return.
        if (!m_bundles.count(species) && !m_searched.count(PetSpecies::puppetCat))
            loadPuppet(PetSpecies::puppetCat);
    }
    return bundle(species);
}

void PuppetRegistry::loadPuppet(PetSpecies species)
{
    // The species is marked before searching, so a failed search still counts as done.
    m_searched.insert(species);
    const QString folder = puppetDirectoryName(species);
    const QString name = L10n::displayName(species, m_localization.currentLanguage());
    for (const QString& root : m_searchRoots) {
        if (root.isEmpty())
            continue;
        const QString directory = QDir(root).filePath(folder);
        // Only head.png picks the folder; the bundle can still report not loaded if the torso is
        // absent or unreadable.
        if (!QFileInfo::exists(QDir(directory).filePath(QStringLiteral("head.png"))))
            continue;
        auto bundle = std::make_shared<const PuppetBundle>(species, directory);
        // The map is copied, changed and passed to setBundles, so each change emits both signals.
        PuppetBundles next = m_bundles;
        next[species] = bundle;
        setBundles(next);
        const QString line = QStringLiteral("✅ PuppetRegistry: Loaded ") + name + QStringLiteral(" (isLoaded=") +
                             (bundle->isLoaded() ? QStringLiteral("true") : QStringLiteral("false")) +
                             QStringLiteral(")\n");
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        // The first root holding the head wins; later roots are not tried.
        return;
    }
    // Without its art the pet is invisible: say where it was looked for.
    const QString missing = QStringLiteral("Nookling cannot find the art of ") + name + QStringLiteral(" (") + folder +
                            QStringLiteral("/head.png) in any of: ") + m_searchRoots.join(QStringLiteral(", ")) + u'\n';
    std::fputs(missing.toUtf8().constData(), stderr);
}

void PuppetRegistry::setBundles(const PuppetBundles& bundles)
{
    m_bundles = bundles;
    Q_EMIT bundlesChanged(m_bundles);
    Q_EMIT changed();
}

std::shared_ptr<const PuppetBundle> PuppetRegistry::bundle(PetSpecies species) const
{
    if (auto it = m_bundles.find(species); it != m_bundles.end())
        return it->second;
    // A species without its own rig is drawn with the cat's rig.
    if (auto it = m_bundles.find(PetSpecies::puppetCat); it != m_bundles.end())
        return it->second;
    return nullptr;
}

bool PuppetRegistry::isLoaded() const
{
    // Any single loaded bundle makes the registry count as loaded.
    for (const auto& [species, bundle] : m_bundles) {
        if (bundle->isLoaded())
            return true;
    }
    return false;
}

QImage PuppetRegistry::catImage(PuppetPart part) const
{
    auto it = m_bundles.find(PetSpecies::puppetCat);
    return it == m_bundles.end() ? QImage() : it->second->image(part);
}
