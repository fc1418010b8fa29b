// Drives one read at a time through the program's real receive path: a loopback client writes the
// bytes to the served connection, the real CSimulatorApp reads and answers them inside the real
// dialog's modal loop, and what comes back, on the wire and in the log pane, is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/WireClient.h"

class CommandPath {
public:
    // Connects the client and waits until the program serves it; opens the log pane.
    // False with the reason in Error() when something is missing.
    bool Open();
    const std::string& Error() const { return m_error; }

    // One write of `bytes`; the program makes a read of every 256 of them. The internal logging
    // mode is set as asked first. Returns false with the reason in Error() on any wrong byte.
    bool Feed(std::string_view bytes, bool bInternalLog);

private:
    bool Fail(std::string why);
    bool Pump(std::uint64_t nSentTotal);
    bool CheckWire(const std::vector<std::string_view>& reads, std::string_view got);
    bool CheckPane(const std::vector<std::string_view>& reads, bool bInternalLog);

    wire::WireClient m_client;
    int m_served = -1; // the program's end of the same connection, for its receive counters
    std::uint64_t m_nSent = 0;
    std::string m_error;
};

// Message boxes that open while a read is handled: closed at once, their texts kept in order.
void WatchMessageBoxes();
std::vector<std::string>& SeenBoxTexts();
