#include "bench/Stats.h"

#include <algorithm>

Spread Summarize(std::vector<std::chrono::nanoseconds> samples)
{
    Spread s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        auto i = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
        return static_cast<double>(samples[i].count()) / 1000.0;
    };
    s.p50us = at(0.50);
    s.p99us = at(0.99);
    s.p999us = at(0.999);
    s.maxus = static_cast<double>(samples.back().count()) / 1000.0;
    return s;
}
