// The window's system menu: our own popup, since Linux window managers take no items from programs.
#include <QAction>
#include <QMenu>

#include "WndImpl.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (nFlags & MF_SEPARATOR)
        m_items.push_back(Item { MF_SEPARATOR, 0, CString() });
    else
        m_items.push_back(Item { nFlags, nIDNewItem, CString(lpszNewItem) });
    return TRUE;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return UINT(-1);
    return UINT(m_items[size_t(nPos)].nID);
}

CString CMenu::GetMenuString(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return CString();
    return m_items[size_t(nPos)].strText;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    Impl& d = *m_pImpl;
    if (d.kind != afx_ui::Kind::Dialog || !(d.dwStyle & WS_SYSMENU))
        return nullptr;
    if (bRevert || !d.pSysMenu) {
        d.pSysMenu = std::make_unique<CMenu>();
        if (d.dwStyle & WS_MINIMIZEBOX)
            d.pSysMenu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
        d.pSysMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
        if (d.dwStyle & WS_MINIMIZEBOX)
            d.pSysMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        d.pSysMenu->AppendMenu(MF_SEPARATOR);
        d.pSysMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close");
    }
    return bRevert ? nullptr : d.pSysMenu.get();
}

namespace afx_ui {

void AppendSystemMenu(QMenu* pMenu, CWnd* pWnd)
{
    CMenu* pSys = pWnd->GetSystemMenu(FALSE);
    if (!pSys)
        return;
    const bool bIconic = pWnd->IsIconic();
    for (const CMenu::Item& item : pSys->Items()) {
        if (item.nFlags & MF_SEPARATOR) {
            pMenu->addSeparator();
            continue;
        }
        QAction* pAction = pMenu->addAction(ToQt(item.strText));
        pAction->setData(QVariant::fromValue(quint64(item.nID)));
        // The states the system draws: restore only when minimised, minimise only when not;
        // moving is the window manager's business.
        if ((item.nID == SC_RESTORE && !bIconic) || (item.nID == SC_MINIMIZE && bIconic)
            || item.nID == SC_MOVE)
            pAction->setEnabled(false);
    }
}

void PopupSystemMenu(CWnd* pWnd, QMenu* pMenu, const QPoint& globalPos)
{
    QPointer<QWidget> guard = pWnd->GetWidget();
    AppendSystemMenu(pMenu, pWnd);
    QAction* pChosen = pMenu->exec(globalPos);
    // The command runs once the menu has closed, so that it may open a modal window of its own.
    if (pChosen && guard && pChosen->data().isValid()) {
        const LPARAM lParam = LPARAM((globalPos.x() & 0xFFFF) | ((globalPos.y() & 0xFFFF) << 16));
        pWnd->SendMessage(WM_SYSCOMMAND, WPARAM(pChosen->data().value<quint64>()), lParam);
    }
}

} // namespace afx_ui
