// The other end of a connection in the network tests: plain blocking POSIX sockets on 127.0.0.1.
// Kept apart from the framework's headers, whose SOCK_STREAM the C library declares too.
#pragma once

#include <cstddef>
#include <string>

namespace netpeer {

// A connected client descriptor, or -1. nRecvBuffer > 0 shrinks the receive buffer first,
// so that a sender fills the connection quickly.
int Connect(unsigned short nPort, int nRecvBuffer = 0);
bool SendAll(int fd, const std::string& strData);
// Reads until nMax bytes, the end of the stream or nTimeoutMs without data.
std::string Read(int fd, std::size_t nMax, int nTimeoutMs);
// True when the peer has ended its stream within nTimeoutMs (all data before it is discarded).
bool SeesEnd(int fd, int nTimeoutMs);
void Close(int fd);
// Closes with a reset instead of an orderly end.
void Reset(int fd);

// A listener as another program would make it (no SO_REUSEADDR), on every address; -1 on failure.
int ListenPlain(unsigned short nPort);
// Whether a plain bind (no SO_REUSEADDR) to the port succeeds right now; errno-like code in *pErr.
bool CanBindPlain(unsigned short nPort, int* pErr = nullptr);

} // namespace netpeer
