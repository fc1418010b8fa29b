// Notices on standard error. Internal to the platform.
#pragma once

#include <string>
#include <string_view>

namespace afx_ui {

// The text as one line of plain characters: CR as \r, LF as \n, other control bytes and bytes from
// 0x7F up as \xNN, so that no text can drive the terminal or forge a line of its own.
std::string EscapedLine(std::string_view strText);
// "<application name>: <text>", escaped, as one line on stderr.
void SayOnStderr(std::string_view strText);

} // namespace afx_ui
