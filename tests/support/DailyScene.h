#pragma once

#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "engine/MovementEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "services/MusicMonitor.h"
#include "services/SoundFXManager.h"
#include "support/FakeClock.h"
#include "support/FakeInputActivity.h"
#include "support/FakeMusicEventSource.h"
#include "support/FakeScreenGeometry.h"
#include "support/FakeSoundFX.h"
#include "support/FakeTimers.h"
#include "support/RecordingParticles.h"
#include "support/ScriptedRandom.h"

#include <QDir>

#include <memory>
#include <ostream>

inline void PrintTo(const DailyStats& s, std::ostream* os)
{
    *os << s.dateString.toStdString() << " focus " << s.pomodoroSessions << "/" << s.focusMinutes << "m water "
        << s.hydrationCount << " breaks " << s.ergonomicBreaksCount << " meetings " << s.meetingsAttended << " streak "
        << s.currentStreak << (s.isBonusClaimed ? " claimed" : "");
}

// What the dialogue engine, the daily summary and the wellness tracker stand on, over fakes: virtual time,
// scripted chance, recorded sounds, and the real storage in the test's temporary HOME (emptied here). The
// motion engine's loops do not run. The summary manager is made (and started) on demand, since starting it
// runs the day check at the clock's time.
struct DailyScene
{
    DailyScene()
    {
        UserDefaults::settings().clear();
        QDir(StorageService::appSupportFolder()).removeRecursively();
    }

    DailySummaryManager& makeSummary()
    {
        summary = std::make_unique<DailySummaryManager>(pet, storage, dialogue, sound, particles, clock, timers);
        summary->start();
        return *summary;
    }
    // The pet as the storage service last wrote it (a fresh pet when nothing was written).
    std::unique_ptr<PetState> savedPet() { return StorageService(UserDefaults::settings()).load(); }
    qsizetype particlesShowing(const QString& text) const
    {
        qsizetype n = 0;
        for (const ParticleItem& p : particles.particles())
            n += p.text == text;
        return n;
    }

    FakeClock clock;
    FakeTimers timers{clock};
    ScriptedRandom random;
    FakeScreenGeometry screen;
    FakeInputActivity input;
    RecordingParticles emitted;
    FakeMusicEventSource musicSource;
    MusicMonitor music{musicSource};
    PetState pet{PetState::Params{}, {.clock = &clock}};
    StorageService storage{UserDefaults::settings(), {.clock = &clock}};
    FakeSoundFX soundFX;
    SoundFXManager sound{soundFX, pet};
    ParticleManager particles{random};
    MovementEngine movement{screen, input, emitted, random, timers, music, pet};
    DialogueEngine dialogue{clock, timers, sound, movement, particles};
    std::unique_ptr<DailySummaryManager> summary;
};
