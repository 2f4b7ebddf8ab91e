#pragma once

#include <cstdint>
#include <random>

// Injectable randomness. Everything random in the app draws from RandomSource::current(),
// so tests can seed or script it.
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

    static RandomSource& current();
    // Installs `source` (not owned); nullptr restores the default generator.
    static void setCurrent(RandomSource* source);
};

// A Mersenne Twister; the default source is one of these seeded from the OS.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    double next() override;

private:
    std::mt19937_64 m_engine;
};
