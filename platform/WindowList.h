// The window list: top-level windows by title, across the processes of this user.
// Internal to the platform. Each titled top-level window of a process is published as one
// Unix-domain socket plus a small info file in a per-user directory, most recently activated first.
#pragma once

#include "Wnd.h"

namespace afx_windows {

// Publishes a top-level window of this process under its title, or updates the title.
void Publish(CWnd* pWnd, const char* pszTitle);
// Moves the window to the top of the list (it was activated).
void Activated(CWnd* pWnd);
// Takes the window out of the list (it is being destroyed).
void Withdraw(CWnd* pWnd);

// The topmost window with this title below pAfter (from the top when pAfter is nullptr), or nullptr.
// A window of this process is returned as itself. A window of another process is returned as a
// proxy, owned by the list, whose SendMessage waits a bounded time for the other process's answer
// (0 when that process has gone). Stale entries are skipped and removed.
CWnd* Find(const char* pszTitle, CWnd* pAfter);

} // namespace afx_windows
