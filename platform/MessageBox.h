// Message boxes: modal, one OK button, caption the application's name; MB_OK alone shows the
// exclamation icon, MB_ICONHAND the stop icon. Owned by the main window (or its active pop-up)
// while there is one. Each runs a nested loop that delivers socket notifications and timers.
// Where no screen is, the text goes to stderr as well, as one escaped line (Console.h). There is no
// help system: a box's help id, when neither 0 nor -1, names the kind of its text there, so that a
// flood of one kind stays bounded.
#pragma once

#include "Types.h"

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
