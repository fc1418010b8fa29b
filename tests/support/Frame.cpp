#include "support/Frame.h"

#include <cstdio>

namespace wire {

std::uint8_t Crc8(std::string_view text)
{
    // Bit by bit, least significant first, as the device does; a table would hide the rule.
    std::uint8_t crc = 0;
    for (unsigned char byte : text) {
        for (int bit = 0; bit < 8; ++bit) {
            bool mix = ((crc ^ byte) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix)
                crc ^= 0x93;
            byte = static_cast<unsigned char>(byte >> 1);
        }
    }
    return crc;
}

std::string Frame(std::string_view text)
{
    if (text.empty())
        return {};
    char digits[4];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(Crc8(text)));
    return std::string(text) + digits + "\r";
}

std::string_view SkipKeepAlives(std::string_view bytes)
{
    while (bytes.starts_with(kKeepAlive))
        bytes.remove_prefix(kKeepAlive.size());
    return bytes;
}

std::string Visible(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace wire
