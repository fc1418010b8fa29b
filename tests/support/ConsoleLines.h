// Reading the program's stderr: the notices of one kind written whole, and the lines that say how
// many of them a second left out ("<name>: 13,981 more "<label>" messages in the last second").
#pragma once

#include <string>
#include <string_view>

namespace wire {

struct NoticeTally {
    int whole = 0; // lines "<name>: <start>..."
    int summaries = 0;
    long long leftOut = 0; // the sum of the summaries' counts
    long long Total() const { return whole + leftOut; }
};

NoticeTally TallyNotices(
    std::string_view err, std::string_view name, std::string_view start, std::string_view label);

// The first line of err that does not start with `prefix`, or nothing when every line does.
std::string FirstLineWithout(std::string_view err, std::string_view prefix);

} // namespace wire
