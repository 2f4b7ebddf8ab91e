/*
 * Derives ranged values and coin flips from next(), and seeds SeededRandom from NOOK_RANDOM_SEED
 * or the OS.
 */
#include "RandomSource.h"

#include <QString>

#include <algorithm>
#include <cmath>

double RandomSource::uniform(double lo, double hi)
{
    return lo + (hi - lo) * next();
}

int RandomSource::uniformInt(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    // Done in double so hi - lo + 1 cannot overflow int, and min() keeps the offset at most hi -
    // lo.
    const double span = double(hi) - double(lo) + 1.0;
    const int offset = int(std::floor(next() * span));
    return lo + std::min(offset, hi - lo);
}

bool RandomSource::coin()
{
    return next() < 0.5;
}

std::uint64_t SeededRandom::defaultSeed()
{
    bool ok = false;
    const qulonglong seed = qEnvironmentVariable("NOOK_RANDOM_SEED").toULongLong(&ok);
    // An unset or non-numeric variable leaves ok false.
    return ok ? seed : std::random_device{}();
}

double SeededRandom::next()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}
