#include "RandomSource.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

RandomSource* g_current = nullptr;

// NOOK_RANDOM_SEED makes a run repeatable (end-to-end tests); otherwise the OS seeds it.
std::uint64_t defaultSeed()
{
    bool ok = false;
    const qulonglong seed = qEnvironmentVariable("NOOK_RANDOM_SEED").toULongLong(&ok);
    return ok ? seed : std::random_device{}();
}

} // namespace

double RandomSource::uniform(double lo, double hi)
{
    return lo + (hi - lo) * next();
}

int RandomSource::uniformInt(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    const double span = double(hi) - double(lo) + 1.0;
    const int offset = int(std::floor(next() * span));
    return lo + std::min(offset, hi - lo);
}

bool RandomSource::coin()
{
    return next() < 0.5;
}

RandomSource& RandomSource::current()
{
    if (g_current)
        return *g_current;
    static SeededRandom fallback{defaultSeed()};
    return fallback;
}

void RandomSource::setCurrent(RandomSource* source)
{
    g_current = source;
}

double SeededRandom::next()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}
