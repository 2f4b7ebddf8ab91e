#pragma once

#include <QtGlobal>

#include <array>

// The short sound effects the pet makes.
enum class SoundEffect
{
    pop,
    purr
};

// The sound-effect player. Stand-in until sounds are built: it counts what was asked for and plays nothing.
// Main thread only.
class SoundFXManager
{
public:
    static SoundFXManager& shared();

    void playPop() { ++m_requests[size_t(SoundEffect::pop)]; }
    void playPurr() { ++m_requests[size_t(SoundEffect::purr)]; }

    // How often the effect was asked for so far.
    qint64 requestCount(SoundEffect effect) const { return m_requests[size_t(effect)]; }

private:
    std::array<qint64, 2> m_requests{};
};
