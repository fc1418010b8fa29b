// What the kernel tells of the program's side of the loopback connection.
// Kept apart from the program's headers, whose framework names the socket constants too.
#pragma once

#include <cstdint>

namespace loopback {

// Among this process's descriptors, the other end of the connection `client`; -1 if none.
int FindOtherEnd(int client);
// Bytes the kernel has received on fd since the connection opened.
std::uint64_t BytesReceived(int fd);
// Bytes received on fd and not read yet; -1 on error.
int Unread(int fd);

} // namespace loopback
