#include "NetPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netpeer {

namespace {

sockaddr_in Loopback(unsigned short nPort)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(nPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

int Connect(unsigned short nPort, int nRecvBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (nRecvBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &nRecvBuffer, sizeof nRecvBuffer);
    const sockaddr_in a = Loopback(nPort);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& strData)
{
    std::size_t nDone = 0;
    while (nDone < strData.size()) {
        const long n = ::send(fd, strData.data() + nDone, strData.size() - nDone, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        nDone += std::size_t(n);
    }
    return true;
}

std::string Read(int fd, std::size_t nMax, int nTimeoutMs)
{
    std::string s;
    char buf[65536];
    while (s.size() < nMax) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, nTimeoutMs) <= 0)
            break;
        const std::size_t nWant = std::min(sizeof buf, nMax - s.size());
        const long n = ::recv(fd, buf, nWant, 0);
        if (n <= 0)
            break;
        s.append(buf, std::size_t(n));
    }
    return s;
}

bool SeesEnd(int fd, int nTimeoutMs)
{
    char buf[4096];
    for (int i = 0; i < 1000; ++i) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, nTimeoutMs) <= 0)
            return false;
        const long n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return true;
    }
    return false;
}

void Close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

void Reset(int fd)
{
    linger l { 1, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

int ListenPlain(unsigned short nPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a = Loopback(nPort);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 5) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CanBindPlain(unsigned short nPort, int* pErr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a = Loopback(nPort);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bOk = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (pErr)
        *pErr = bOk ? 0 : errno;
    ::close(fd);
    return bOk;
}

} // namespace netpeer
