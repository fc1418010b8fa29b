// Controls that the program addresses by their own class.
#pragma once

#include "Wnd.h"

// The rich-edit control: a read-only multi-line text pane. It keeps at most GetCapacity()
// characters: past that, the text at the bottom is dropped.
class CRichEditCtrl : public CWnd {
public:
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    void SetSel(long nStartChar, long nEndChar);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    long GetTextLength() const;
    long GetCapacity() const;
};
