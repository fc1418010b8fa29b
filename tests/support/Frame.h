// The device's frames as a client expects them, computed here on their own: text, CRC-8 of the
// text in "%X" (reflected polynomial 0x93, start 0, nothing xored at the end), one CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

std::uint8_t Crc8(std::string_view text);
// "DA" -> "DA76\r". An empty text is never framed: gives "".
std::string Frame(std::string_view text);
// Printable form of raw bytes for failure messages: CR as \r, others outside ASCII as \xNN.
std::string Visible(std::string_view bytes);

// The keep-alive as it goes on the wire.
inline const std::string kKeepAlive = "DA76\r";
// What follows the keep-alives at the start of bytes.
std::string_view SkipKeepAlives(std::string_view bytes);

} // namespace wire
