// Standard error, the operator's console where no box can be seen. One line per text, with control
// bytes and bytes from 0x7F up escaped (CR as \r, as the log pane shows it, LF as \n, the rest as
// \xNN): a text that came from the network can neither start a line of its own nor steer the
// terminal.
#pragma once

#include <string>
#include <string_view>

#include "Types.h"

// "<application name>: <text>" as one line, the way a box's text reads where no box is seen.
void AfxConsoleMessage(LPCTSTR lpszText);

namespace afx_ui {

// The caption of every box: the application's name.
std::string ApplicationName();
std::string EscapeControlChars(std::string_view text);
// "<name>: <text>" as one line, both escaped, written and flushed at once.
void ConsoleLine(std::string_view name, std::string_view text);
// Qt's own warnings go the same way, one escaped line each.
void EscapeQtMessages();

} // namespace afx_ui
