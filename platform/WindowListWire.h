// What goes over a window's socket in the window list. Internal to the platform (and its tests).
// Fixed-size records in the machine's own byte order: both ends run on this machine.
#pragma once

#include <cstdint>

namespace afx_windows {

struct WireRequest {
    std::uint32_t nMagic; // kRequestMagic
    std::uint32_t nMessage;
    std::uint64_t wParam;
    std::int64_t lParam;
};

struct WireReply {
    std::uint32_t nMagic; // kReplyMagic
    std::uint32_t nReserved;
    std::int64_t lResult;
};

constexpr std::uint32_t kRequestMagic = 0x57584641; // "AFXW"
constexpr std::uint32_t kReplyMagic = 0x52584641; // "AFXR"

static_assert(sizeof(WireRequest) == 24 && sizeof(WireReply) == 16);

// How long a sender waits for the answer in all, and how long a window waits for a request
// after a peer has connected.
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kRequestTimeoutMs = 1000;

} // namespace afx_windows
