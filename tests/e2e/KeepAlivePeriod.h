// The keep-alive's 2000 ms as a test may see it. Bounds hold on a loaded two-core machine: a timer
// may fire late, never much early.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "support/WireClient.h"

namespace wire {

constexpr std::chrono::milliseconds kKeepAliveEarliest { 1900 };
constexpr std::chrono::milliseconds kKeepAliveLatest { 2700 };

inline long long MsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

inline ::testing::AssertionResult WithinKeepAlivePeriod(long long ms)
{
    if (ms >= kKeepAliveEarliest.count() && ms <= kKeepAliveLatest.count())
        return ::testing::AssertionSuccess() << ms << " ms";
    return ::testing::AssertionFailure()
        << ms << " ms is outside " << kKeepAliveEarliest.count() << ".." << kKeepAliveLatest.count();
}

} // namespace wire
