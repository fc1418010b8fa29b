// Windows: CWnd, the geometry types, the system menu and painting.
#pragma once

#include <memory>
#include <vector>

#include "CmdTarget.h"
#include "String.h"

class QWidget;
class CDC;
class CMenu;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

// A window. Windows of this process stand on a widget; a window of another process found through
// the window list stands on its entry there, and SendMessage to it waits for the other process's answer.
class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    const AFX_MSGMAP* GetMessageMap() const override;
    static const AFX_MSGMAP* GetThisMessageMap();

    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND m_hWnd = nullptr;

    // The window list: the topmost top-level window with this title (class names are not used),
    // then the next one below a given window. nullptr when there is none.
    static CWnd* FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
    static CWnd* FindWindowEx(CWnd* pParent, CWnd* pAfter, LPCTSTR lpszClassName, LPCTSTR lpszWindowName);

    // Messages go through the message map; unmapped ones to DefWindowProc.
    LRESULT SendMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam);

    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    void GetWindowRect(LPRECT lpRect) const;  // screen coordinates, frame included
    void GetClientRect(LPRECT lpRect) const;
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    CWnd* GetOwner() const;
    CWnd* GetDlgItem(int nID) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    UINT IsDlgButtonChecked(int nIDButton) const;
    CMenu* GetSystemMenu(BOOL bRevert);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // The widget behind a window of this process; nullptr for a window of another process or
    // before the window exists. For the platform and for tests.
    QWidget* GetWidget() const;

protected:
    // Default handlers that the program's maps fall back on.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    LRESULT Default();

public:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;

private:
    UINT m_nCurrentMsg = 0;
    WPARAM m_wCurrentParam = 0;
    LPARAM m_lCurrentParam = 0;
};

// The window's system menu. Linux window managers take no items from programs, so the platform
// shows this menu itself on a right click on the dialog's background.
class CMenu {
public:
    struct Item {
        UINT nFlags;
        UINT_PTR nID;
        CString strText;
    };

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    int GetMenuItemCount() const { return int(m_items.size()); }
    UINT GetMenuItemID(int nPos) const;  // 0 for a separator
    CString GetMenuString(int nPos) const;
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

int GetSystemMetrics(int nIndex);

class CDC {
public:
    HDC GetSafeHdc() const { return m_hDC; }
    HDC m_hDC = nullptr;
    BOOL DrawIcon(int x, int y, HICON hIcon);

    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
    CDC();
    virtual ~CDC();
};

// Paints on a window for the length of a WM_PAINT handler.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};
