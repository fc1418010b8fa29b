#include "support/WireClient.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wire {

namespace {

int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 60000));
}

// The unread bytes of the socket 127.0.0.1:localPort <-> :remotePort in a /proc/net/tcp* table, or -1.
long UnreadInTable(const char* path, unsigned localPort, unsigned remotePort)
{
    std::ifstream table(path);
    std::string line;
    std::getline(table, line); // header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        if (!(fields >> slot >> local >> remote >> state >> queues))
            continue;
        auto portOf = [](const std::string& addr) {
            auto colon = addr.rfind(':');
            return colon == std::string::npos
                ? 0u
                : static_cast<unsigned>(std::stoul(addr.substr(colon + 1), nullptr, 16));
        };
        if (portOf(local) != localPort || portOf(remote) != remotePort)
            continue;
        auto colon = queues.find(':');
        if (colon == std::string::npos)
            continue;
        return static_cast<long>(std::stoul(queues.substr(colon + 1), nullptr, 16));
    }
    return -1;
}

} // namespace

WireClient::~WireClient()
{
    Close();
}

bool WireClient::Connect(std::uint16_t port, milliseconds deadline)
{
    Close();
    auto until = Clock::now() + deadline;
    do {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            m_fd = fd;
            m_eof = false;
            m_connectedAt = Clock::now();
            return true;
        }
        ::close(fd);
        std::this_thread::sleep_for(milliseconds(20));
    } while (Clock::now() < until);
    return false;
}

std::uint16_t WireClient::LocalPort() const
{
    sockaddr_in addr {};
    socklen_t len = sizeof addr;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

bool WireClient::Send(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    auto deadline = Clock::now() + milliseconds(10000);
    while (!bytes.empty()) {
        ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Clock::now() < deadline) {
            pollfd p { m_fd, POLLOUT, 0 };
            ::poll(&p, 1, RemainingMs(deadline));
            continue;
        }
        return false;
    }
    return true;
}

bool WireClient::Fill(milliseconds wait)
{
    if (m_fd < 0 || m_eof)
        return false;
    pollfd p { m_fd, POLLIN, 0 };
    int r = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (r <= 0)
        return r == 0 || errno == EINTR;
    char buf[4096];
    ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
        auto now = Clock::now();
        m_pending.append(buf, static_cast<std::size_t>(n));
        m_pendingTimes.insert(m_pendingTimes.end(), static_cast<std::size_t>(n), now);
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    m_eof = true; // 0: orderly end; <0: reset or other failure
    return false;
}

Received WireClient::Take(std::size_t n)
{
    Received r;
    n = std::min(n, m_pending.size());
    r.bytes = m_pending.substr(0, n);
    if (n > 0) {
        r.first = m_pendingTimes.front();
        r.last = m_pendingTimes[n - 1];
    }
    m_pending.erase(0, n);
    m_pendingTimes.erase(m_pendingTimes.begin(), m_pendingTimes.begin() + static_cast<std::ptrdiff_t>(n));
    r.eof = m_eof && m_pending.empty();
    return r;
}

Received WireClient::ReadExactly(std::size_t n, milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    while (m_pending.size() < n && !m_eof) {
        int left = RemainingMs(deadline);
        if (left == 0)
            break;
        Fill(milliseconds(left));
    }
    return Take(n);
}

Received WireClient::ReadUntilQuiet(milliseconds quiet, milliseconds total)
{
    auto deadline = Clock::now() + total;
    auto lastActivity = Clock::now();
    while (!m_eof) {
        int left = RemainingMs(std::min(lastActivity + quiet, deadline));
        if (left == 0)
            break;
        std::size_t before = m_pending.size();
        Fill(milliseconds(left));
        if (m_pending.size() != before)
            lastActivity = Clock::now();
    }
    return Take(m_pending.size());
}

Received WireClient::ReadAvailable()
{
    for (std::size_t before = std::string::npos; before != m_pending.size();) {
        before = m_pending.size();
        Fill(milliseconds(0));
    }
    return Take(m_pending.size());
}

bool WireClient::WaitEof(milliseconds timeout, std::string* before)
{
    auto deadline = Clock::now() + timeout;
    while (!m_eof) {
        int left = RemainingMs(deadline);
        if (left == 0)
            break;
        Fill(milliseconds(left));
    }
    if (before)
        *before = m_pending;
    return m_eof;
}

bool WireClient::WaitPeerDrained(milliseconds timeout) const
{
    unsigned mine = LocalPort();
    auto deadline = Clock::now() + timeout;
    for (;;) {
        long unread = UnreadInTable("/proc/net/tcp", kDevicePort, mine);
        if (unread < 0)
            unread = UnreadInTable("/proc/net/tcp6", kDevicePort, mine);
        if (unread == 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
}

void WireClient::ShutdownWrite()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}

void WireClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
    m_pendingTimes.clear();
}

void WireClient::Reset()
{
    if (m_fd >= 0) {
        linger lin { 1, 0 };
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
    }
    Close();
}

} // namespace wire
