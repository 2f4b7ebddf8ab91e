#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/PetSpecies.h"

#include <QColor>
#include <QObject>
#include <QStringList>

#include <memory>

class Clock;
class LocalizationManager;
class PetState;
class RandomSource;

// The onboarding screen's model: the chosen species, the name in the field, and a preview pet that the
// live preview draws. It never touches the application's pet state. Main thread only.
//
// Fields publish every assignment (core/util/Observable.h).
class OnboardingViewModel : public QObject
{
    Q_OBJECT
public:
    // The preview pet takes the interface language current now; building it changes no language.
    OnboardingViewModel(LocalizationManager& localization, RandomSource& random, const Clock& clock,
                        QObject* parent = nullptr);
    ~OnboardingViewModel() override;

    PetSpecies selectedSpecies() const { return m_selectedSpecies; }
    QString petName() const { return m_petName; }
    // The field edits the name directly.
    void setPetName(const QString& name);
    // Never saved, never the application's pet. Its name and species follow the choices above; its
    // language follows the interface language while the screen is open.
    PetState& previewState() const { return *m_previewState; }

    // The species' accent colour.
    QColor themeColor() const { return themeColor(m_selectedSpecies); }
    static QColor themeColor(PetSpecies species);
    QString archetypeLabel(AppLanguage language) const;

    // Chooses the species and resets the name to its default name (also when it was already chosen).
    void selectSpecies(PetSpecies species);
    // Step through the species in their order, wrapping around at both ends.
    void selectPreviousSpecies();
    void selectNextSpecies();
    // Draws a name from the current language's pool for the species, never the name in the field while
    // the pool has another.
    void randomizeName();

    // Blanks (Unicode space separators and tabs, not line breaks) removed from both ends.
    static QString trimmedBlanks(const QString& name);
    // The name adoption uses: the name as typed, or the species' default name when it is only blanks.
    QString nameToAdopt() const;

Q_SIGNALS:
    void changed();
    void selectedSpeciesChanged(PetSpecies value);

private:
    void step(int delta);

    LocalizationManager& m_localization;
    RandomSource& m_random;
    PetSpecies m_selectedSpecies = PetSpecies::puppetCat;
    QString m_petName;
    std::unique_ptr<PetState> m_previewState;
};
