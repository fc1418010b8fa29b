// A TCP test client for 127.0.0.1 that pumps the Qt event loop while it waits, so that the
// program under test, which runs in this same thread, goes on serving meanwhile.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "support/WireClient.h"

// Pumps the event loop until pred holds or timeoutMs have passed; returns pred's last value.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);
// Pumps the event loop for ms.
void Pump(int ms);

// A TCP client on 127.0.0.1 that never blocks the event loop: every wait pumps it.
class TestClient {
public:
    bool Connect();
    void Send(const std::string& bytes);
    // Reads what has arrived so far.
    void Poll();
    // Pumps until the received bytes satisfy pred, or the time is up.
    bool WaitFor(const std::function<bool(const std::string&)>& pred, int timeoutMs);
    // Pumps until at least n bytes have arrived.
    bool WaitForBytes(size_t n, int timeoutMs);
    // Everything received and not yet taken.
    const std::string& Received() const { return m_received; }
    std::string Take();
    bool PeerClosed() const { return m_bEof; }
    void Close() { m_client.Close(); }

private:
    wire::WireClient m_client;
    std::string m_received;
    bool m_bEof = false;
};
