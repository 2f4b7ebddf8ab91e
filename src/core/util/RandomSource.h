#pragma once

#include <cstdint>
#include <random>

// Injectable randomness: everything random in the app draws from the source it was given, so tests can
// seed or script it.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A uniform value in [0, 1).
    virtual double next() = 0;

    // A uniform value in [lo, hi] (closed, as the design's ranges are).
    double uniform(double lo, double hi);
    // A uniform integer in [lo, hi], both included.
    int uniformInt(int lo, int hi);
    // true or false with equal chance.
    bool coin();

};

// A Mersenne Twister; the default source is one of these seeded from the OS.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    // NOOK_RANDOM_SEED when set (repeatable end-to-end runs), otherwise a seed from the OS.
    static std::uint64_t defaultSeed();
    double next() override;

private:
    std::mt19937_64 m_engine;
};
