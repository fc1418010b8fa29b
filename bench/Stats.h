// Summaries of timed samples.
#pragma once

#include <chrono>
#include <vector>

struct Spread {
    double p50us = 0;
    double p99us = 0;
    double p999us = 0;
    double maxus = 0;
};

Spread Summarize(std::vector<std::chrono::nanoseconds> samples);
