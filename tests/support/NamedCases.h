#pragma once

#include <ostream>
#include <string>

// Table cases that carry a `name`: gtest prints them and names the generated tests by it.
template <typename Case>
requires requires(const Case& c)
{
    std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };
