// One round trip of a command: send it, read its whole answer.
#pragma once

#include "support/WireClient.h"

#include <chrono>
#include <string>
#include <vector>

// True when exactly `expected` came back. Keep-alives that went out before the answer (the
// client may have been silent for a while) are read and passed over.
bool RoundTrip(wire::WireClient& client, const std::string& cmd, const std::string& expected);

// count sequential round trips, each one's time appended to *pSamples when given. False at the
// first broken exchange, which it reports on stdout.
bool RoundTrips(wire::WireClient& client, const std::string& cmd, const std::string& expected, int count,
    std::vector<std::chrono::nanoseconds>* pSamples);
