#pragma once

#include "core/models/PetState.h"
#include "engine/MovementEngine.h"
#include "services/MusicMonitor.h"
#include "support/FakeInputActivity.h"
#include "support/FakeMusicEventSource.h"
#include "support/FakeScreenGeometry.h"
#include "support/NamedCases.h"
#include "support/RecordingParticles.h"
#include "support/FakeTimers.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline void PrintTo(PetAction action, std::ostream* os)
{
    *os << rawValue(action).toStdString();
}

// The value that makes RandomSource::uniformInt(lo, hi) draw `n`.
inline double drawInt(int n, int lo, int hi)
{
    return (n - lo + 0.5) / double(hi - lo + 1);
}

// An engine over a 1600 x 1000 screen (limits x 0...1480, y 0...880), its loops stopped, the pointer far
// away, the user active 10 s ago, no music, and its reports recorded. Its timers run in virtual time.
class MovementEngineTest : public ::testing::Test
{
protected:
    MovementEngineTest()
    {
        screen.pointer = QPointF(5000, 5000);
        engine.onWindowPositionUpdate = [this](QPointF origin) { reports.push_back(origin); };
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.stepPhysics();
    }

    FakeClock clock;
    FakeTimers timers{clock};
    ScriptedRandom random;
    FakeScreenGeometry screen;
    FakeInputActivity input;
    RecordingParticles particles;
    FakeMusicEventSource players;
    MusicMonitor music{players};
    PetState pet{PetState::Params{}, {.clock = &clock}};
    MovementEngine engine{screen, input, particles, random, timers, music, pet};
    std::vector<QPointF> reports;
};

template <typename Case>
class MovementEngineTableTest : public MovementEngineTest, public ::testing::WithParamInterface<Case>
{
};
