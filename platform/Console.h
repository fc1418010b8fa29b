// Standard error, the operator's console where no box can be seen. One line per text, with control
// bytes and bytes from 0x7F up escaped (CR as \r, as the log pane shows it, LF as \n, the rest as
// \xNN): a text that came from the network can neither start a line of its own nor steer the
// terminal.
//
// A text of a kind that a peer can raise at will (a string id names the kind) is bounded: each
// second the first few of a kind are written whole, within a byte budget shared by all kinds, and
// the rest are counted; once the second is over, one line per kind says how many were left out.
// Texts without a kind are always written whole.
#pragma once

#include <string>
#include <string_view>

#include "Types.h"

// "<application name>: <text>" as one line, the way a box's text reads where no box is seen;
// nIDKind, when neither 0 nor -1, is the string id of the text's kind.
void AfxConsoleMessage(LPCTSTR lpszText, UINT nIDKind = 0);

namespace afx_ui {

// The caption of every box: the application's name.
std::string ApplicationName();
std::string EscapeControlChars(std::string_view text);
// "<name>: <text>" as one line, both escaped, written and flushed at once.
void ConsoleLine(std::string_view name, std::string_view text);
// The same, bounded with the others of its kind (see above).
void ConsoleLine(std::string_view name, std::string_view text, UINT nIDKind);
// Qt's own messages go the same way, one escaped line each, bounded as a kind of their own; the
// offscreen platform's notices of what it cannot do are dropped.
void EscapeQtMessages();

} // namespace afx_ui
