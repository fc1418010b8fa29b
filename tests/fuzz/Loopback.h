// The client's side of the loopback connection, and what the kernel tells of the program's side.
// Kept apart from the program's headers, whose framework names the socket constants too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace loopback {

// A connected TCP socket to 127.0.0.1:port, or -1.
int Connect(std::uint16_t port);
// Among this process's descriptors, the other end of the connection `client`; -1 if none.
int FindOtherEnd(int client);
// Bytes the kernel has received on fd since the connection opened.
std::uint64_t BytesReceived(int fd);
// Bytes received on fd and not read yet; -1 on error.
int Unread(int fd);
bool SendAll(int fd, std::string_view bytes);
// Appends what fd holds now, without waiting. False when the peer has closed or the connection failed.
bool ReadAvailable(int fd, std::string& into);
void Close(int fd);

} // namespace loopback
