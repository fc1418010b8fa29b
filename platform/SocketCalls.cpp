#include "SocketCalls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace afx_sys {

namespace {

// Closes fd without letting close() change errno, so the caller sees the error that mattered.
int FailAndClose(int fd)
{
    const int nErr = errno;
    ::close(fd);
    errno = nErr;
    return -1;
}

bool UnixAddress(const char* pszPath, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::size_t nLen = std::strlen(pszPath);
    if (nLen >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr.sun_path, pszPath, nLen);
    return true;
}

// Sleeps nMinMs to nMaxMs, drawn from the process id and the clock, so that processes started
// at the same moment wake at different times.
void PauseAtRandom(long nMinMs, long nMaxMs)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::minstd_rand random(
        static_cast<unsigned>(::getpid()) * 1000003u ^ static_cast<unsigned>(now.tv_nsec));
    timespec pause { 0, std::uniform_int_distribution<long>(nMinMs, nMaxMs)(random) * 1000000L };
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) { }
}

} // namespace

int OpenTcp(unsigned short nPort, const char* pszAddress)
{
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(nPort);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (pszAddress && *pszAddress && inet_pton(AF_INET, pszAddress, &addr.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Old connections of an earlier run in TIME_WAIT must not keep us from the port; a live
    // listener still does, as Linux refuses to share a port with a listening socket.
    const int nOn = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn) != 0)
        return FailAndClose(fd);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return FailAndClose(fd);
    return fd;
}

int Listen(int fd, int nBacklog)
{
    // Linux marks a socket listening before it checks the port, so two sockets bound to one port
    // (SO_REUSEADDR) that listen at the same moment can both be refused. Each tries again after a
    // pause of its own: the first to come back listens, the other is refused for good.
    constexpr int kRetries = 5;
    for (int nTry = 0;; ++nTry) {
        if (::listen(fd, nBacklog) == 0)
            return 0;
        if (errno != EADDRINUSE || nTry == kRetries)
            return -1;
        PauseAtRandom(10, 60);
    }
}

int AcceptTcp(int fd)
{
    const int nNew = AcceptUnix(fd);
    if (nNew < 0)
        return -1;
    const int nOn = 1;
    ::setsockopt(nNew, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
    return nNew;
}

bool IsOutOfResources(int nErr)
{
    return nErr == EMFILE || nErr == ENFILE || nErr == ENOBUFS || nErr == ENOMEM;
}

long RecvSome(int fd, void* pBuf, std::size_t nLen)
{
    long n;
    do
        n = ::recv(fd, pBuf, nLen, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n;
}

long SendSome(int fd, const void* pBuf, std::size_t nLen)
{
    long n;
    do
        n = ::send(fd, pBuf, nLen, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n;
}

int WaitWritable(int fd)
{
    pollfd p { fd, POLLOUT, 0 };
    for (;;) {
        const int n = ::poll(&p, 1, -1);
        if (n >= 0)
            return 0; // writable, or failed: the next send tells which
        if (errno != EINTR)
            return -1;
    }
}

int WaitFor(int fd, bool bReadable, int nTimeoutMs)
{
    pollfd p { fd, short(bReadable ? POLLIN : POLLOUT), 0 };
    const int n = ::poll(&p, 1, nTimeoutMs < 0 ? 0 : nTimeoutMs);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    return n > 0 ? 1 : 0;
}

int ListenUnix(const char* pszPath, int nBacklog)
{
    sockaddr_un addr;
    if (!UnixAddress(pszPath, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return FailAndClose(fd);
    if (::listen(fd, nBacklog) != 0)
        return FailAndClose(fd);
    return fd;
}

int AcceptUnix(int fd)
{
    int nNew;
    do
        nNew = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    while (nNew < 0 && errno == EINTR);
    return nNew;
}

int ConnectUnix(const char* pszPath, int nTimeoutMs)
{
    sockaddr_un addr;
    if (!UnixAddress(pszPath, addr))
        return -1;
    // Blocking for the connect, with a send time-out that bounds it: a non-blocking connect to a
    // Unix socket fails at once when the listener's queue is full instead of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval tv { nTimeoutMs / 1000, (nTimeoutMs % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return FailAndClose(fd);
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags | O_NONBLOCK) != 0)
        return FailAndClose(fd);
    return fd;
}

bool PeerUid(int fd, unsigned& uid)
{
    ucred cred {};
    socklen_t nLen = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &nLen) != 0 || nLen != sizeof cred)
        return false;
    uid = cred.uid;
    return true;
}

void CloseFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace afx_sys
