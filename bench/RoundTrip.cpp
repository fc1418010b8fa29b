#include "bench/RoundTrip.h"

#include "support/Frame.h"

#include <cstdio>

using namespace std::chrono_literals;

bool RoundTrip(wire::WireClient& client, const std::string& cmd, const std::string& expected)
{
    if (!client.Send(cmd))
        return false;
    std::string got = client.ReadExactly(expected.size(), 3s).bytes;
    while (got != expected && got.starts_with(wire::kKeepAlive)) {
        got.erase(0, wire::kKeepAlive.size());
        got += client.ReadExactly(wire::kKeepAlive.size(), 3s).bytes;
    }
    return got == expected;
}

bool RoundTrips(wire::WireClient& client, const std::string& cmd, const std::string& expected, int count,
    std::vector<std::chrono::nanoseconds>* pSamples)
{
    for (int i = 0; i < count; ++i) {
        auto start = wire::Clock::now();
        if (!RoundTrip(client, cmd, expected)) {
            std::printf("  broken exchange for %s\n", wire::Visible(cmd).c_str());
            return false;
        }
        auto end = wire::Clock::now();
        if (pSamples)
            pSamples->push_back(end - start);
    }
    return true;
}
