// What a client gets back for one read, worked out from the device's published command table,
// independently of the program: the echo (the text unchanged) and the framed replies in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wire {

// Sensor levels as the operator's panel holds them: shaking 0..1, stroke 0..3, press 0..3.
struct SensorLevels {
    int shake = 0;
    int stroke = 0;
    int press = 0;
};

struct Answer {
    std::string echo; // empty when the command is not echoed
    std::vector<std::string> frames; // framed replies, in the order they leave
    bool opensBox = false; // the operator is told "Command not implemented:" + text

    std::string Bytes() const;
    bool Silent() const { return echo.empty() && frames.empty(); }
};

// The text that one read of `read` (at most 256 bytes) makes: everything before the first NUL.
std::string_view CommandText(std::string_view read);
// The answer to one read.
Answer ExpectedAnswer(std::string_view read, const SensorLevels& levels = {});

} // namespace wire
