// One round trip of a command: send it, read its whole answer.
#pragma once

#include "support/WireClient.h"

#include <string>

// True when exactly `expected` came back. Keep-alives that went out before the answer (the
// client may have been silent for a while) are read and passed over.
bool RoundTrip(wire::WireClient& client, const std::string& cmd, const std::string& expected);
