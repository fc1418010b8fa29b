// Thread timers: not bound to a window; the callback runs from whatever loop of the thread runs,
// never inside a blocking send.
#pragma once

#include "Types.h"

using TIMERPROC = void (*)(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);

// With no window: creates a repeating timer and returns its id (never 0 on success).
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// Harmless for an id that is not a live timer.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
