#include "bench/RoundTrip.h"

#include "support/Frame.h"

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
