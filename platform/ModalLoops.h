// Internal to the platform: the stack of running modal loops (dialogs and message boxes).
// EndDialog on a dialog whose loop is not the innermost only records the code; the loop ends
// once every loop above it has closed.
#pragma once

#include <QPointer>
#include <QWidget>

class CDialog;
class CWnd;

namespace afx_modal {

struct Loop {
    CDialog* pDialog = nullptr; // nullptr for a message box
    QPointer<QWidget> widget;
    bool bRunning = false; // its exec() runs
    bool bEndRequested = false;
    int nResult = 0;
};

void Push(Loop* pLoop);
// Pops pLoop and ends the loop below it if an end was requested meanwhile.
void Pop(Loop* pLoop);
Loop* Find(const CDialog* pDialog);
bool IsInnermost(const Loop* pLoop);
// The innermost modal window still alive, or nullptr.
QWidget* InnermostWidget();
// What a new modal window hangs on: the innermost modal window, else pOwner's own window;
// nullptr when pOwner has no window.
QWidget* OwnerWidget(const CWnd* pOwner);
// Ends pLoop's exec() now with its recorded code.
void Finish(Loop* pLoop);

} // namespace afx_modal
