// Modal dialogs made from the program's dialog templates.
#pragma once

#include "Wnd.h"

class CDataExchange {
public:
    BOOL m_bSaveAndValidate = TRUE;
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    const AFX_MSGMAP* GetMessageMap() const override;
    static const AFX_MSGMAP* GetThisMessageMap();

    // Creates the window from the template, calls OnInitDialog, centres and shows it, and runs its
    // modal loop. The window is destroyed before this returns. -1 when the window cannot be made.
    virtual INT_PTR DoModal();
    // Ends the modal loop with nResult. While a message box or another modal dialog runs above this
    // one, the loop ends once that has closed, with the last code given.
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    LRESULT DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
