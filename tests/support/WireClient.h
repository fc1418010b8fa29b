// A small blocking TCP client for talking to the device over loopback, byte for byte.
// Every wait is bounded: the peer may stall, vanish or never have started.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint16_t kDevicePort = 24066;

// Bytes as they came, with the moment the first and the last of them arrived.
struct Received {
    std::string bytes;
    Clock::time_point first {};
    Clock::time_point last {};
    bool eof = false; // the peer ended its stream (or the connection broke) while we waited
};

class WireClient {
public:
    WireClient() = default;
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;
    WireClient(WireClient&&) = delete;
    WireClient& operator=(WireClient&&) = delete;

    // Connects to 127.0.0.1:port, retrying until the deadline (the program may still be starting);
    // a zero deadline makes one try.
    bool Connect(std::uint16_t port = kDevicePort, milliseconds deadline = milliseconds(5000));
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    std::uint16_t LocalPort() const;
    Clock::time_point ConnectedAt() const { return m_connectedAt; }

    // Writes every byte as one write where the kernel allows; false when the connection fails.
    bool Send(std::string_view bytes);

    // Exactly n bytes, or fewer when the deadline passes or the stream ends.
    Received ReadExactly(std::size_t n, milliseconds timeout);
    // Whatever arrives until nothing more has come for `quiet`, bounded by `total`.
    Received ReadUntilQuiet(milliseconds quiet, milliseconds total);
    // What has arrived by now, without waiting.
    Received ReadAvailable();
    // True when the peer ends the stream (or resets) before the deadline; bytes that came first
    // are stored in *before when given.
    bool WaitEof(milliseconds timeout, std::string* before = nullptr);

    // True when the device's side of this connection holds no unread bytes: the program has taken
    // everything we sent. Reads the kernel's table of TCP sockets of our network namespace.
    bool WaitPeerDrained(milliseconds timeout) const;

    void ShutdownWrite();
    void Close();
    // Closes with SO_LINGER 0, so the peer sees a reset instead of an orderly end.
    void Reset();

private:
    // Moves whatever the socket holds into m_pending, waiting at most `wait`. False on end/error.
    bool Fill(milliseconds wait);
    Received Take(std::size_t n);

    int m_fd = -1;
    bool m_eof = false;
    Clock::time_point m_connectedAt {};
    std::string m_pending;
    std::vector<Clock::time_point> m_pendingTimes; // one per byte of m_pending
};

} // namespace wire
