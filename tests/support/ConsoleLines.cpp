#include "support/ConsoleLines.h"

#include <regex>

namespace wire {

namespace {

template <class Visit> void ForEachLine(std::string_view err, Visit visit)
{
    while (!err.empty()) {
        const std::size_t end = err.find('\n');
        visit(err.substr(0, end));
        if (end == std::string_view::npos)
            break;
        err.remove_prefix(end + 1);
    }
}

std::string RegexQuoted(std::string_view text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(std::string(text), special, R"(\$&)");
}

} // namespace

NoticeTally TallyNotices(
    std::string_view err, std::string_view name, std::string_view start, std::string_view label)
{
    const std::string strWhole = std::string(name) + ": " + std::string(start);
    const std::regex summary("^" + RegexQuoted(name) + R"(: ([0-9]{1,3}(,[0-9]{3})*) more ")"
        + RegexQuoted(label) + R"(" messages? in the last second$)");
    NoticeTally tally;
    ForEachLine(err, [&](std::string_view line) {
        std::match_results<std::string_view::const_iterator> m;
        if (line.starts_with(strWhole)) {
            ++tally.whole;
        } else if (std::regex_match(line.begin(), line.end(), m, summary)) {
            std::string digits = m[1].str();
            std::erase(digits, ',');
            ++tally.summaries;
            tally.leftOut += std::stoll(digits);
        }
    });
    return tally;
}

std::string FirstLineWithout(std::string_view err, std::string_view prefix)
{
    std::string first;
    bool bFound = false;
    ForEachLine(err, [&](std::string_view line) {
        if (!bFound && !line.starts_with(prefix)) {
            bFound = true;
            first = line.empty() ? "(an empty line)" : std::string(line);
        }
    });
    return bFound ? first : std::string();
}

} // namespace wire
