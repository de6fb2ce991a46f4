#pragma once

// What the benchmarks share: their clock and how they sum up what they measured.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// The middle figure, 0 of none: one slow round on a busy machine does not move it.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The lowest and highest figure, "min-max", for the closing notes beside the median.
inline std::string spread(const std::vector<double> &values)
{
    if (values.empty())
        return "none";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.3g-%.3g", *low, *high);
    return text;
}
