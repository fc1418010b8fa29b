// The soak's client: on a thread of its own, sends commands from the device's table and random
// bytes at a steady rate and checks every byte that comes back, sensor-state reports and
// keep-alives included, until told to stop.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

struct SoakCounts {
    std::atomic<std::uint64_t> commands { 0 };
    std::atomic<std::uint64_t> answers { 0 };
    std::atomic<std::uint64_t> reports { 0 };
    std::atomic<std::uint64_t> keepAlives { 0 };
};

class SoakClient {
public:
    // Runs until `stop` is set or a wrong byte comes; returns "" or what went wrong.
    std::string Run(const std::atomic<bool>& stop, std::chrono::milliseconds period, std::uint32_t seed);
    SoakCounts counts;
};
