#include "Wnd.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QVariant>

#include "WindowList.h"
#include "WndImpl.h"

using afx_ui::Kind;

namespace {
constexpr const char* kWndProperty = "afxWnd";
}

namespace afx_ui {

bool IsOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

void SetClientSize(QWidget* w, const QSize& size)
{
    // The user does not resize our windows; the program does, through SetWindowPos.
    if (IsOffscreen())
        w->resize(size);
    else
        w->setFixedSize(size);
}

CWnd* WndFromWidget(const QWidget* w)
{
    if (!w)
        return nullptr;
    return reinterpret_cast<CWnd*>(w->property(kWndProperty).value<quintptr>());
}

void BindWidget(CWnd* pWnd, QWidget* w)
{
    pWnd->m_pImpl->widget = w;
    pWnd->m_hWnd = reinterpret_cast<HWND>(pWnd);
    w->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(pWnd)));
}

} // namespace afx_ui

CWnd::CWnd()
    : m_pImpl(std::make_unique<Impl>())
{
}

CWnd::~CWnd()
{
    // Touches Qt only while a widget of ours still exists; after the modal run it is gone.
    if (m_pImpl->kind == Kind::Dialog && m_pImpl->widget)
        afx_ui::DestroyDialogWindow(this);
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP map { CCmdTarget::GetThisMessageMap(), nullptr, 0 };
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

QWidget* CWnd::GetWidget() const
{
    return m_pImpl->widget.data();
}

CWnd* CWnd::FindWindow(LPCTSTR, LPCTSTR lpszWindowName)
{
    return lpszWindowName ? afx_windows::Find(lpszWindowName, nullptr) : nullptr;
}

CWnd* CWnd::FindWindowEx(CWnd*, CWnd* pAfter, LPCTSTR, LPCTSTR lpszWindowName)
{
    return lpszWindowName ? afx_windows::Find(lpszWindowName, pAfter) : nullptr;
}

LRESULT CWnd::SendMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(nMessage, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Default() needs the message being handled; handlers can send further messages meanwhile.
    const UINT nSavedMsg = m_nCurrentMsg;
    const WPARAM wSaved = m_wCurrentParam;
    const LPARAM lSaved = m_lCurrentParam;
    m_nCurrentMsg = nMessage;
    m_wCurrentParam = wParam;
    m_lCurrentParam = lParam;
    LRESULT lResult = 0;
    if (!DispatchMessage(nMessage, wParam, lParam, &lResult))
        lResult = DefWindowProc(nMessage, wParam, lParam);
    m_nCurrentMsg = nSavedMsg;
    m_wCurrentParam = wSaved;
    m_lCurrentParam = lSaved;
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_SYSCOMMAND)
        OnSysCommand(UINT(wParam), lParam);
    return 0;
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_nCurrentMsg, m_wCurrentParam, m_lCurrentParam);
}

void CWnd::OnSysCommand(UINT nID, LPARAM)
{
    QWidget* w = GetWidget();
    switch (nID & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(WM_CLOSE);
        break;
    case SC_MINIMIZE:
        if (w && w->isWindow())
            w->showMinimized();
        break;
    case SC_RESTORE:
        if (w && w->isWindow() && w->isMinimized())
            w->showNormal();
        break;
    default: // SC_MOVE, SC_SIZE: the window manager moves windows; the size is fixed
        break;
    }
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    const QString text = afx_ui::ToQt(lpszString);
    switch (m_pImpl->kind) {
    case Kind::Dialog:
        w->setWindowTitle(text);
        afx_windows::Publish(this, lpszString ? lpszString : "");
        break;
    case Kind::PushButton:
    case Kind::RadioButton:
        static_cast<QAbstractButton*>(w)->setText(text);
        break;
    case Kind::GroupBox:
        static_cast<QGroupBox*>(w)->setTitle(text);
        break;
    case Kind::Static:
        static_cast<QLabel*>(w)->setText(text);
        break;
    case Kind::RichEdit:
        static_cast<CRichEditCtrl*>(this)->SetSel(0, -1);
        static_cast<CRichEditCtrl*>(this)->ReplaceSel(lpszString);
        break;
    default:
        break;
    }
}

void CWnd::GetWindowText(CString& rString) const
{
    QWidget* w = GetWidget();
    QString text;
    if (w) {
        switch (m_pImpl->kind) {
        case Kind::Dialog:
            text = w->windowTitle();
            break;
        case Kind::PushButton:
        case Kind::RadioButton:
            text = static_cast<QAbstractButton*>(w)->text();
            break;
        case Kind::GroupBox:
            text = static_cast<QGroupBox*>(w)->title();
            break;
        case Kind::Static:
            text = static_cast<QLabel*>(w)->text();
            break;
        case Kind::RichEdit:
            text = afx_ui::RichEditText(this);
            break;
        default:
            break;
        }
    }
    rString = afx_ui::FromQt(text);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    const BOOL bWasVisible = !w->isHidden();
    if (nCmdShow == SW_HIDE)
        w->hide();
    else if (nCmdShow == SW_SHOWNORMAL && w->isWindow())
        w->showNormal();
    else
        w->show();
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = GetWidget();
    return w && w->isVisible();
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = GetWidget();
    return w && w->isWindow() && w->isMinimized();
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    QWidget* w = GetWidget();
    QRect r;
    if (w)
        r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = RECT { r.x(), r.y(), r.x() + r.width(), r.y() + r.height() };
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    QWidget* w = GetWidget();
    *lpRect = RECT { 0, 0, w ? w->width() : 0, w ? w->height() : 0 };
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    if (!w->isWindow()) {
        QRect r = w->geometry();
        if (!(nFlags & SWP_NOMOVE))
            r.moveTo(x, y);
        if (!(nFlags & SWP_NOSIZE))
            r.setSize(QSize(cx, cy));
        w->setGeometry(r);
        return TRUE;
    }
    // x, y, cx, cy describe the frame; the widget's own geometry is the client area inside it.
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    const int nExtraW = frame.width() - client.width();
    const int nExtraH = frame.height() - client.height();
    if (!(nFlags & SWP_NOSIZE))
        afx_ui::SetClientSize(w, QSize(qMax(0, cx - nExtraW), qMax(0, cy - nExtraH)));
    if (!(nFlags & SWP_NOMOVE))
        w->move(x, y);
    if (!(nFlags & SWP_NOZORDER) && !afx_ui::IsOffscreen())
        w->raise();
    if (!(nFlags & SWP_NOACTIVATE) && w->isVisible())
        w->activateWindow();
    return TRUE;
}

CWnd* CWnd::GetOwner() const
{
    return m_pImpl->pOwner;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    for (const auto& pCtrl : m_pImpl->controls)
        if (pCtrl->m_pImpl->nID == nID && pCtrl->m_pImpl->widget)
            return pCtrl.get();
    return nullptr;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Like a check from the program: no notification, and only the radio buttons in the range
    // change (group boxes may have ids inside it). The groups' exclusivity is lifted meanwhile,
    // since an exclusive group refuses to uncheck its checked button.
    std::vector<QButtonGroup*> groups;
    for (const auto& pCtrl : m_pImpl->controls) {
        const Impl& c = *pCtrl->m_pImpl;
        if (c.kind != Kind::RadioButton || !c.widget || c.nID < nIDFirstButton || c.nID > nIDLastButton)
            continue;
        auto* pButton = static_cast<QAbstractButton*>(c.widget.data());
        const bool bCheck = c.nID == nIDCheckButton;
        if (pButton->isChecked() == bCheck)
            continue; // already so: the sensor query asks for the same state again and again
        if (QButtonGroup* g = pButton->group(); g && g->exclusive()) {
            g->setExclusive(false);
            groups.push_back(g);
        }
        pButton->setChecked(bCheck);
    }
    for (QButtonGroup* g : groups)
        g->setExclusive(true);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* pCtrl = GetDlgItem(nIDButton);
    if (!pCtrl || pCtrl->m_pImpl->kind != Kind::RadioButton)
        return 0;
    return static_cast<QAbstractButton*>(pCtrl->GetWidget())->isChecked() ? 1 : 0;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    HICON& slot = bBigIcon ? m_pImpl->hIconBig : m_pImpl->hIconSmall;
    const HICON hOld = slot;
    slot = hIcon;
    if (QWidget* w = GetWidget(); w && w->isWindow()) {
        const HICON hShown = m_pImpl->hIconBig ? m_pImpl->hIconBig : m_pImpl->hIconSmall;
        w->setWindowIcon(hShown ? hShown->icon : QIcon());
    }
    return hOld;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return bBigIcon ? m_pImpl->hIconBig : m_pImpl->hIconSmall;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}
