// The socket system calls that the framework needs, as plain functions on descriptors.
// Internal to the platform. They live apart because the C library's socket header declares
// names (SOCK_STREAM) that the framework's own Types.h declares too.
// Every descriptor made here is close-on-exec and non-blocking. On failure: -1 and errno.
#pragma once

#include <cstddef>

namespace afx_sys {

// An IPv4 stream socket with SO_REUSEADDR, bound to nPort on every local address, or on
// pszAddress (dotted IPv4) when given.
int OpenTcp(unsigned short nPort, const char* pszAddress);
// Tries again a few times, after a short pause that differs between processes, while the port is
// reported in use: another copy listening at the same moment may have made both fail.
int Listen(int fd, int nBacklog);
// Takes a waiting connection, with TCP_NODELAY: the program's replies are short writes
// in a row that Nagle's algorithm would hold back.
int AcceptTcp(int fd);
// True when accept failed for want of descriptors or kernel memory: the connection stays queued
// and the listener stays readable.
bool IsOutOfResources(int nErr);

long RecvSome(int fd, void* pBuf, std::size_t nLen);
// One non-blocking send that never raises SIGPIPE.
long SendSome(int fd, const void* pBuf, std::size_t nLen);
// Waits, without a time limit, until fd can take more or has failed. 0, or -1.
int WaitWritable(int fd);
// Waits until fd is readable (bReadable) or writable, or nTimeoutMs has passed: 1 ready, 0 time out, -1.
int WaitFor(int fd, bool bReadable, int nTimeoutMs);

// Unix-domain stream sockets.
int ListenUnix(const char* pszPath, int nBacklog);
int AcceptUnix(int fd);
// Connects, waiting at most nTimeoutMs. -1 with ECONNREFUSED/ENOENT when nobody listens.
int ConnectUnix(const char* pszPath, int nTimeoutMs);
// The user id of the process at the other end (SO_PEERCRED). false when it cannot be told.
bool PeerUid(int fd, unsigned& uid);

void CloseFd(int fd);

} // namespace afx_sys
