#include "RandomSource.h"

#include <algorithm>
#include <cmath>

namespace {
RandomSource* g_current = nullptr;
}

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
    static SeededRandom fallback{std::random_device{}()};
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
