// The floor for the round trip: a minimal poll() server in a child process that answers each read
// with the very bytes the device sends (echo, then each frame, one send each, TCP_NODELAY).
#pragma once

#include <cstdint>

#include <sys/types.h>

class FloorServer {
public:
    explicit FloorServer(std::uint16_t port);
    ~FloorServer();
    FloorServer(const FloorServer&) = delete;
    FloorServer& operator=(const FloorServer&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
