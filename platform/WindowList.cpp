// Placeholder until the cross-process list lands: finds nothing, publishes nothing.
#include "WindowList.h"

namespace afx_windows {
void Publish(CWnd*, const char*) {}
void Activated(CWnd*) {}
void Withdraw(CWnd*) {}
CWnd* Find(const char*, CWnd*) { return nullptr; }
}  // namespace afx_windows
