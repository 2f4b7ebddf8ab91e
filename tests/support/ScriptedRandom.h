/*
 * Hands out a queue of preset draws, so a test decides each random outcome in advance.
 */
#pragma once

#include "core/util/RandomSource.h"

#include <deque>
#include <initializer_list>

// Returns the scripted values in order, then `fallback`.
class ScriptedRandom final : public RandomSource
{
public:
    // For example, ScriptedRandom({0.1, 0.9}) gives 0.1, then 0.9, then 0.5 on every later draw.
    explicit ScriptedRandom(std::initializer_list<double> values = {}, double fallback = 0.5)
        : m_values(values), m_fallback(fallback)
    {}

    double next() override
    {
        if (m_values.empty())
            return m_fallback;
        const double v = m_values.front();
        m_values.pop_front();
        return v;
    }
    // Adds the value behind any values not yet drawn.
    void push(double value) { m_values.push_back(value); }
    // Scripted values not drawn yet.
    size_t remaining() const { return m_values.size(); }

private:
    std::deque<double> m_values;
    double m_fallback;
};
