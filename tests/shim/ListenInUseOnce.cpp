// Preloaded into a copy of the program (LD_PRELOAD): its first listen() on an IPv4 socket fails
// with EADDRINUSE, as when another copy listened on the port at the same moment. Every other
// listen() is the real one.
#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <sys/socket.h>

extern "C" int listen(int fd, int backlog)
{
    static std::atomic<bool> refused { false };
    sockaddr_storage addr {};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.ss_family == AF_INET
        && !refused.exchange(true)) {
        errno = EADDRINUSE;
        return -1;
    }
    using Listen = int (*)(int, int);
    static const auto real = reinterpret_cast<Listen>(::dlsym(RTLD_NEXT, "listen"));
    return real(fd, backlog);
}
